#!/usr/bin/env bash
# SIGTERM, SIGINT (Ctrl-C) and SIGHUP end "/a" and "/d" while their songs play, within a
# second, with status 128 + the signal; the settings window ends on them too.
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
