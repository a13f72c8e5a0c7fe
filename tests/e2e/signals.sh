#!/usr/bin/env bash
# SIGTERM, SIGINT (Ctrl-C) and SIGHUP end "/a" and "/d" while their songs play, within a
# second, with status 128 + the signal; the settings window ends on them too.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

check_signal() {
  local arg="$1" title="$2" signal="$3" number
  number=$(kill -l "$signal")
  # A background job starts with SIGINT ignored, and the panel keeps an ignored signal so.
  SDL_AUDIODRIVER=dummy env --default-signal "$PANEL" $arg &
  pid=$!
  wait_window "$title" >/dev/null || fail "no window \"$title\" for '$arg'"
  sleep 0.5  # the song is playing
  kill -s "$signal" "$pid"
  wait_exit "$pid" 1
  pid=""
  [ "$EXIT_STATUS" = "$((128 + number))" ] ||
    fail "SIG$signal to '$arg' gave status $EXIT_STATUS, expected $((128 + number))"
  echo "ok: SIG$signal ends '$arg' within a second with status $EXIT_STATUS"
}

for signal in TERM INT; do
  check_signal /a "About Vizmora 3.26+" "$signal"
  check_signal /d "Donate :)" "$signal"
done
check_signal /d "Donate :)" HUP
check_signal /h "Watch my YouTube tutorials for help!" INT
check_signal "" "Vizmora 3.26+ Start Settings" TERM

# Unsaved changes: closing the settings window asks first; a signal, even while the question
# is open, still ends the panel at once.
printf '[settings]\r\nShowFPS=0\r\n' > settings.ini
cp settings.ini before.ini
env --default-signal "$PANEL" &
pid=$!
id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "no settings window"
# A click on "Press 'ESC' to exit fullscreen", 45 by 248 design units into the window (876
# units wide, which gives the scale).
eval "$(xdotool getwindowgeometry --shell "$id")"
xdotool mousemove $((X + 45 * WIDTH / 876)) $((Y + 248 * WIDTH / 876)) click 1
sleep 0.3
"$WM_CLOSE" "$id"
wait_window "VizmoraPanel" 5 >/dev/null || fail "closing with unsaved changes asked nothing"
kill -s TERM "$pid"
wait_exit "$pid" 1
pid=""
[ "$EXIT_STATUS" = 143 ] || fail "SIGTERM during the question gave status $EXIT_STATUS, expected 143"
cmp -s settings.ini before.ini || fail "the signal saved the changes"
echo "ok: closing with unsaved changes asks; SIGTERM still ends at once, saving nothing"
