#!/usr/bin/env bash
# Started from the desktop's menu (in the home folder): --settings FILE edits that file, a
# settings.ini chosen before is found through the panel's configuration (XDG rules), and a
# settings.ini in the current folder still comes first.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" viz here
printf '[settings]\r\nMaxFPS=144\r\n' > viz/settings.ini
cd here || exit 1

# save_in FILE [ARGS...]: starts the panel, presses "Save" (10 design units in from the
# bottom left, 113 by 41; the window is 876 units wide, which gives the scale), waits for
# FILE to be written and closes the window.
save_in() {
  local file="$1"; shift
  "$PANEL" "$@" &
  pid=$!
  local id
  id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "no settings window for '$*'"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove $((X + (10 + 113 / 2) * WIDTH / 876)) \
    $((Y + HEIGHT - (10 + 41 / 2) * WIDTH / 876)) click 1
  for _ in $(seq 50); do
    grep -q 'Configured=2' "$file" 2>/dev/null && break
    sleep 0.1
  done
  "$WM_CLOSE" "$id"
  wait_exit "$pid"
  pid=""
  grep -q 'Configured=2' "$file" 2>/dev/null || fail "'$*' did not save into $file"
  grep -q 'MaxFPS=144' "$file" || fail "'$*' lost the loaded MaxFPS in $file"
}

save_in ../viz/settings.ini --settings ../viz/settings.ini
[ -e settings.ini ] && fail "--settings also wrote settings.ini in the current folder"
[ -e "$XDG_CONFIG_HOME/vizmora-panel" ] && fail "--settings alone was remembered"
echo "ok: --settings FILE loads and saves FILE"

# The choice the window remembers, as it writes it.
mkdir -p "$XDG_CONFIG_HOME/vizmora-panel"
printf '[panel]\r\nSettingsFile=%s\r\n' "$work/viz/settings.ini" \
  > "$XDG_CONFIG_HOME/vizmora-panel/vizmora-panel.conf"
printf '[settings]\r\nMaxFPS=144\r\n' > ../viz/settings.ini
save_in ../viz/settings.ini
[ -e settings.ini ] && fail "the remembered file's save wrote the current folder"
echo "ok: a start without settings.ini here edits the remembered file"

printf '[settings]\r\nMaxFPS=144\r\n' > settings.ini
printf '[settings]\r\nMaxFPS=144\r\n' > ../viz/settings.ini
save_in settings.ini
grep -q Configured ../viz/settings.ini && fail "the remembered file was written, not the one here"
echo "ok: settings.ini in the current folder comes first"
