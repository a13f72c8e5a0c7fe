#!/usr/bin/env bash
# --help and --version answer on standard output with status 0, without a display; with
# no display at all the panel names the problem in one line and ends with status 1; an
# argument it does not know ends it with the usage line and status 2, with or without a
# display; Qt's own options are accepted as by any Qt program.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

env -u DISPLAY -u WAYLAND_DISPLAY "$PANEL" --help >out.txt 2>err.txt
status=$?
[ "$status" = 0 ] || fail "--help ended with status $status"
head -n1 out.txt | grep -q '^usage: vizmora-panel ' || fail "--help printed: $(cat out.txt)"
[ ! -s err.txt ] || fail "--help wrote to standard error: $(cat err.txt)"
echo "ok: --help prints the usage on standard output, status 0"

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$VZ_SOURCE_DIR/CMakeLists.txt")
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PANEL" --version 2>err.txt)
status=$?
[ "$status" = 0 ] || fail "--version ended with status $status"
[ "$printed" = "vizmora-panel $version" ] || fail "--version printed \"$printed\", project is $version"
[ ! -s err.txt ] || fail "--version wrote to standard error: $(cat err.txt)"
echo "ok: --version prints \"$printed\", status 0"

for display in "" ":97"; do
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$PANEL" >out.txt 2>err.txt
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$PANEL" /d >out.txt 2>err.txt
  fi
  status=$?
  [ "$status" = 1 ] || fail "without a display ('$display') the status is $status: $(cat err.txt)"
  [ "$(wc -l <err.txt)" = 1 ] && grep -q "cannot open display" err.txt ||
    fail "without a display ('$display') the panel said: $(cat err.txt)"
  echo "ok: no display '$display' -> status 1: $(cat err.txt)"
done

for arguments in "--helps" "/x" "-a" "-style Fusion /A" "/"; do
  for display in with without; do
    if [ $display = with ]; then
      $PANEL $arguments >out.txt 2>err.txt
    else
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $PANEL $arguments >out.txt 2>err.txt
    fi
    status=$?
    [ "$status" = 2 ] && [ "$(wc -l <err.txt)" = 1 ] && grep -q '^usage: vizmora-panel ' err.txt ||
      fail "'$arguments' $display a display gave status $status and \"$(cat err.txt)\""
  done
  echo "ok: '$arguments' gives the usage line and status 2, with or without a display"
done

# Qt's standard options, with their values, before the panel's own argument.
for arguments in "-style Fusion /h" "-reverse --platform xcb -stylesheet=none.qss /h" \
  "-name vizmora -qwindowgeometry 800x600+10+10 /h"; do
  $PANEL $arguments 2>err.txt &
  pid=$!
  id=$(wait_window "Watch my YouTube tutorials for help!") ||
    fail "'$arguments' did not open the tutorials: $(cat err.txt)"
  "$WM_CLOSE" "$id"
  wait_exit $pid
  pid=""
  [ "$EXIT_STATUS" = 0 ] || fail "'$arguments' ended with status $EXIT_STATUS"
  echo "ok: '$arguments' opens the tutorials"
done
