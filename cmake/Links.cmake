# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT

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
# The receiving addresses default to placeholders of the right lengths that hold characters
# outside every currency's alphabet, so no wallet accepts them until real ones are set.
vz_link(VZ_DONATE_BTC_ADDRESS "NOT-A-REAL-ADDRESS-SET-VZ-BTC-0000" "Bitcoin receiving address (34 characters)")
vz_link(VZ_DONATE_ETH_ADDRESS "0xNOT-A-REAL-ADDRESS-SET-VZ-ETH-ADDRESS-00" "Ethereum receiving address (42 characters)")
vz_link(VZ_DONATE_LTC_ADDRESS "NOT-A-REAL-ADDRESS-SET-VZ-LTC-0000" "Litecoin receiving address (34 characters)")
vz_link(VZ_DONATE_DOGE_ADDRESS "NOT-A-REAL-ADDRESS-SET-VZ-DOGE-000" "Dogecoin receiving address (34 characters)")
vz_link(VZ_DONATE_XMR_ADDRESS
  "NOT-A-REAL-ADDRESS-SET-VZ-XMR-00000000000000000000000000000000000000000000000000000000000000000"
  "Monero receiving address (95 characters)")
vz_link(VZ_DONATE_PATREON_PAGE "https://www.patreon.com/" "The maker's Patreon page")
vz_link(VZ_DONATE_COFFEE_PAGE "https://www.buymeacoffee.com/" "The maker's Buy Me a Coffee page")
vz_link(VZ_DONATE_EXTRAS_PAGE "https://www.buymeacoffee.com/" "The extras page of the maker's Buy Me a Coffee shop (extra presets)")
vz_link(VZ_DONATE_PAYPAL_PAGE "https://www.paypal.me/" "The maker's PayPal.Me page")
vz_link(VZ_TUTORIAL1_PAGE "https://www.youtube.com/" "First tutorial video (opened 73 seconds in)")
vz_link(VZ_TUTORIAL2_PAGE "https://www.youtube.com/" "Second tutorial video")
vz_link(VZ_TUTORIAL3_PAGE "https://www.youtube.com/" "Third tutorial video")
vz_link(VZ_TUTORIAL_CHANNEL_PAGE "https://www.youtube.com/" "The maker's video channel")

# The first video opens 73 seconds in. A video address gets the start appended unless it
# already names one; the site's front page, the default, takes no start.
set(VZ_TUTORIAL1_PAGE_STARTED "${VZ_TUTORIAL1_PAGE}")
if(NOT VZ_TUTORIAL1_PAGE MATCHES "^https?://(www\\.)?youtube\\.com/?$" AND NOT VZ_TUTORIAL1_PAGE MATCHES "[?&]t=")
  if(VZ_TUTORIAL1_PAGE MATCHES "\\?")
    string(APPEND VZ_TUTORIAL1_PAGE_STARTED "&t=73s")
  else()
    string(APPEND VZ_TUTORIAL1_PAGE_STARTED "?t=73s")
  endif()
endif()
