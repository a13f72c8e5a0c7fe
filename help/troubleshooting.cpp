// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "help/troubleshooting.h"

#include "links.h"

namespace vz::help {

using T = TForm1;

// HelpController knows a link by its position here: the index picks the text to show and the
// target to open. Order matters at the end too, since leaving Label16 is handled as leaving the
// last entry. A null target is what makes LinkClick reset the settings, so an entry added without
// one would delete the settings file on a click.
const std::vector<TroubleshootingLink>& TroubleshootingLinks() {
  // Built at the first call and kept, so the reference handed out stays good afterwards. ShowHelp
  // measures all these texts to choose one font size for the tab, so one longer text can shrink
  // them all. Adjacent literals join without a gap; the space before a closing quote is part of
  // the text.
  static const std::vector<TroubleshootingLink> links = {
      {&T::LabelH0, "Click here to delete the settings.ini file and reset the settings to default.",
       nullptr},
      {&T::LabelH2,
       "One of the most common problems. Make sure your device is set as the default device "
       "too.\n\rClick the link to launch the audio settings or in Windows go to Settings > System "
       "> Sound.",
       links::kSoundSettings},
      {&T::LabelH3,
       "Some software, like Spotify or Tidal or foobar2000, may use an 'Exclusive Mode'.\n\rIn "
       "that case, Vizmora3 won't be able to listen to the music.\n\rSo, make sure to disable any "
       "Exclusive Mode.",
       links::kExclusiveMode},
      {&T::LabelH4,
       "Any recording software could interfere with Vizmora3.\n\rFor some users, they cannot "
       "start Vizmora3 with Banana VoiceMeeter running.",
       links::kAudioSoftwareDiscussion},
      {&T::LabelH5,
       "This is probably one of the trickiest problems.\n\rMany manufacturers pre-install audio "
       "enhancement software with Windows,\n\rand some of them may just block Vizmora3 from "
       "working properly.",
       links::kAudioSoftwareDiscussion},
      {&T::LabelH6,
       "Vizmora3 should work without requiring any admin rights,\n\rbut Windows can get buggy..",
       links::kRunAsAdministrator},
      {&T::LabelH7,
       "Reinstalling the full version of DirectX End-User Runtimes (June 2010)\n\rmay help if you "
       "encounter any video or shader errors.",
       links::kDirectXRuntime},
      {&T::LabelH8, "Vizmora3 works fine with Kaspersky, but just in case.",
       links::kVisualizationForum},
      {&T::LabelH9,
       "If you need Vizmora3 to react to your microphone, click on this link and read.\n\rYou "
       "could also try using a virtual cable for any unrecognized devices.",
       links::kVirtualAudioCable},
      {&T::LabelH10,
       "This error comes from some conflict with the Microsoft Visual C++ DLLs, not Vizmora3 "
       "itself.\n\rTry reinstalling all your Microsoft Visual C++ DLLs.",
       links::kVcRedistX86},
  };
  return links;
}

}  // namespace vz::help
