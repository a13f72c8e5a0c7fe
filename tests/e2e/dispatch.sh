#!/usr/bin/env bash
# Each argument opens its window with its title; closing it ends the program with status 0.
# Unknown arguments end at once with status 2 and show nothing.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

check_window() {
  local arg="$1" title="$2" id status
  SDL_AUDIODRIVER=dummy "$PANEL" $arg &
  local pid=$!
  id=$(wait_window "$title") || { kill -9 $pid; fail "no window \"$title\" for '$arg'"; }
  "$WM_CLOSE" "$id"
  wait_exit $pid
  [ "$EXIT_STATUS" = "0" ] || fail "closing \"$title\" ended with status $EXIT_STATUS"
  echo "ok: '$arg' -> \"$title\""
}

check_window "" "Vizmora 3.26+ Start Settings"
check_window "/a" "About Vizmora 3.26+"
check_window "/d" "Donate :)"
check_window "/h" "Watch my YouTube tutorials for help!"

for arg in /A -a; do
  "$PANEL" "$arg" 2>/dev/null &
  pid=$!
  wait_exit $pid 5
  [ "$EXIT_STATUS" = "2" ] || fail "'$arg' ended with status $EXIT_STATUS, expected 2"
  echo "ok: '$arg' -> status 2"
done
[ ! -e settings.ini ] || fail "settings.ini was created"
