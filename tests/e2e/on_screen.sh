#!/usr/bin/env bash
# At QT_SCALE_FACTOR=2 on the 1600 x 1200 screen every window lies wholly on the screen
# (the settings window, designed at 423, 300, no longer fits there and is moved), and
# Escape closes the About, Donate and tutorials windows as their close button does.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

read -r screen_w screen_h < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')

check_on_screen() {
  local arg="$1" title="$2" x y w h
  QT_SCALE_FACTOR=2 SDL_AUDIODRIVER=dummy "$PANEL" $arg &
  pid=$!
  id=$(wait_window "$title") || fail "no window \"$title\" for '$arg'"
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] ||
    fail "\"$title\" at $x,$y with $w x $h leaves the $screen_w x $screen_h screen"
  echo "ok: \"$title\" at $x,$y with $w x $h lies on the screen"
}

close_with_escape() {
  local title="$1" id
  id=$(wait_window "$title") || fail "no window \"$title\""
  # Typed at the focused window, as a user types: the window is gone before the key is up.
  xdotool windowfocus --sync "$id"
  xdotool key Escape
  wait_exit "$pid" 5
  pid=""
  [ "$EXIT_STATUS" = 0 ] || fail "Escape on \"$title\" gave status $EXIT_STATUS"
  echo "ok: Escape closes \"$title\", status 0"
}

check_on_screen "" "Vizmora 3.26+ Start Settings"
"$WM_CLOSE" "$id"; wait_exit "$pid"; pid=""
check_on_screen /a "About Vizmora 3.26+"
close_with_escape "About Vizmora 3.26+"
check_on_screen /d "Donate :)"
close_with_escape "Donate :)"
check_on_screen /h "Watch my YouTube tutorials for help!"
close_with_escape "Watch my YouTube tutorials for help!"
