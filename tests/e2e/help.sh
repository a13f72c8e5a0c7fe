#!/usr/bin/env bash
# The settings window's help: resting on an option shows its text in blue below, moving
# away clears it; on the "Help" tab, item 1 deletes settings.ini and says so in a message
# box, and the panel keeps running until it is closed.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

dp() { echo $(($1 * 2 / 3)); }
# Places in the window's client area, in design units.
at() { xdotool mousemove --window "$id" "$(dp $1)" "$(dp $2)"; sleep 0.4; }
# Blue pixels of the help label's area, below the options of every tab.
help_blue() {
  import -window "$id" "$1"
  convert "$1" -crop "$(dp 780)x$(dp 110)+$(dp 30)+$(dp 565)" +repage txt:- | grep -c "#0000FF"
}

printf '[settings]\nConfigured=2\n' > settings.ini
SDL_AUDIODRIVER=dummy "$PANEL" &
pid=$!
id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "no settings window"

at 95 87  # "Start in..."
[ "$(help_blue start_in.png)" -gt 50 ] || fail "no help text while resting on \"Start in...\""
at 600 380  # free space of the first tab
[ "$(help_blue away.png)" -eq 0 ] || fail "the help text stays after moving away"
echo "ok: an option shows its help text while the pointer rests on it"

at 630 28 && xdotool click 1  # the "Help" tab
at 150 137                    # item 1, "Reset Vizmora3 settings to default."
[ "$(help_blue item1.png)" -gt 50 ] || fail "no help text while resting on item 1"
xdotool click 1
box=$(wait_window "VizmoraPanel" 10) || fail "no message box after the reset"
[ -e settings.ini ] && fail "settings.ini is still there after the reset"
echo "ok: item 1 deletes settings.ini and shows a message box"

"$WM_CLOSE" "$box"
sleep 0.5
kill -0 $pid 2>/dev/null || fail "the panel ended with the message box"
"$WM_CLOSE" "$id"
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
echo "ok: the panel runs on after the reset and ends when closed"
