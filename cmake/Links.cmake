# Link targets, receiving addresses and pages are fixed values of the build. Each is a
# cache variable, so a packager sets them with -DNAME=value without touching code; they
# reach the program through one generated header, links.h (target vz_links).

function(vz_link name default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
endfunction()

# Troubleshooting tab (help/).
vz_link(VZ_LINK_SOUND_SETTINGS "ms-settings:sound"
  "Help tab item 2: the sound settings (mapped to the desktop's sound settings on Linux)")
vz_link(VZ_LINK_EXCLUSIVE_MODE
  "https://support.microsoft.com/en-us/windows/fix-sound-or-audio-problems-in-windows-73025246-b61c-40fb-671a-2535c7cd56c8"
  "Help tab item 3: how to turn off exclusive mode of the sound device")
vz_link(VZ_LINK_AUDIO_SOFTWARE_DISCUSSION "https://github.com/"
  "Help tab items 4 and 5: discussion of audio software that keeps the visualizer silent")
vz_link(VZ_LINK_RUN_AS_ADMINISTRATOR
  "https://support.microsoft.com/en-us/search/results?query=run%20an%20app%20as%20an%20administrator"
  "Help tab item 6: running a program as administrator")
vz_link(VZ_LINK_DIRECTX_RUNTIME "https://www.microsoft.com/en-us/download/details.aspx?id=8109"
  "Help tab item 7: DirectX End-User Runtimes (June 2010)")
vz_link(VZ_LINK_VISUALIZATION_FORUM "https://hydrogenaud.io/"
  "Help tab item 8: forum post on visualizations with other audio sources")
vz_link(VZ_LINK_VIRTUAL_AUDIO_CABLE "https://www.patreon.com/"
  "Help tab item 9: how-to post on virtual audio cables")
vz_link(VZ_LINK_VC_REDIST_X86 "https://aka.ms/vs/17/release/vc_redist.x86.exe"
  "Help tab item 10: Visual C++ Redistributable installer for x86")

# Donate and tutorials screens (screens/).
