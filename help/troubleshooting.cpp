#include "help/troubleshooting.h"

#include "links.h"

namespace vz::help {

const std::vector<TroubleshootingLink>& TroubleshootingLinks() {
  static const std::vector<TroubleshootingLink> links = {
      {"LabelH0", "1:  Reset Vizmora3 settings to default.",
       "Click here to delete the settings.ini file and reset the settings to default.", nullptr},
      {"LabelH2", "2:  Make sure your audio device sample rate is not over 16 bit, 48 kHz.",
       "One of the most common problems. Make sure your device is set as the default device "
       "too.\n\rClick the link to launch the audio settings or in Windows go to Settings > System "
       "> "
       "Sound.",
       links::kSoundSettings},
      {"LabelH3", "3:  Disable exclusive mode in sound control panel.",
       "Some software, like Spotify or Tidal or foobar2000, may use an 'Exclusive Mode'.\n\rIn "
       "that "
       "case, Vizmora3 won't be able to listen to the music.\n\rSo, make sure to disable any "
       "Exclusive Mode.",
       links::kExclusiveMode},
      {"LabelH4", "4:  Close any audio recording software (like VoiceMeeter Banana etc...). ",
       "Any recording software could interfere with Vizmora3.\n\rFor some users, they cannot start "
       "Vizmora3 with Banana VoiceMeeter running.",
       links::kAudioSoftwareDiscussion},
      {"LabelH5", "5:  Disable any audio enhancing software (like Nahimic Audio Service etc...). ",
       "This is probably one of the trickiest problems.\n\rMany manufacturers pre-install audio "
       "enhancement software with Windows,\n\rand some of them may just block Vizmora3 from "
       "working "
       "properly.",
       links::kAudioSoftwareDiscussion},
      {"LabelH6", "6:  Run Vizmora 3.exe as administrator.",
       "Vizmora3 should work without requiring any admin rights,\n\rbut Windows can get buggy..",
       links::kRunAsAdministrator},
      {"LabelH7", "7:  Install the DirectX End-User Runtimes (June 2010) from microsoft.com.",
       "Reinstalling the full version of DirectX End-User Runtimes (June 2010)\n\rmay help if you "
       "encounter any video or shader errors.",
       links::kDirectXRuntime},
      {"LabelH8",
       "8:  If you're using Kapersky, set it to \"Do not monitor application activity\".",
       "Vizmora3 works fine with Kaspersky, but just in case.", links::kVisualizationForum},
      {"LabelH9", "9:  Install a virtual audio cable.",
       "If you need Vizmora3 to react to your microphone, click on this link and read.\n\rYou "
       "could "
       "also try using a virtual cable for any unrecognized devices.",
       links::kVirtualAudioCable},
      {"LabelH10", "10:  Error 0xc000007b : install Microsoft Visual C++ Redistributable.",
       "This error comes from some conflict with the Microsoft Visual C++ DLLs, not Vizmora3 "
       "itself.\n\rTry reinstalling all your Microsoft Visual C++ DLLs.",
       links::kVcRedistX86},
  };
  return links;
}

}  // namespace vz::help
