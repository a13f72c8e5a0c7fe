#!/usr/bin/env bash
# The settings file where the user's path crosses other programs: the reset on the Help tab
# removes settings.ini's own name and nothing it points to or shares; a file-size limit
# makes Save fail with a message, not end the panel; another program writing the file
# while Save runs again and again loses none of its writes; and a save killed while it
# writes a hard-linked file in place leaves a file that the next start makes whole again.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

dp() { echo $(($1 * 2 / 3)); }
at() { xdotool mousemove --window "$id" "$(dp $1)" "$(dp $2)"; sleep 0.4; }
start_panel() {
  SDL_AUDIODRIVER=dummy "$PANEL" &
  pid=$!
  id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "no settings window"
}
close_panel() {
  "$WM_CLOSE" "$id"
  wait_exit $pid
  pid=""
  [ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
}
# "Save" sits at the bottom left: 10 design units in from the left and bottom edges.
save_xy() {
  eval "$(xdotool getwindowgeometry --shell "$id")"
  save_x=$((X + (10 + 113 / 2) * WIDTH / 876))
  save_y=$((Y + HEIGHT - (10 + 41 / 2) * WIDTH / 876))
}

# --- The reset: settings.ini is a link to a file that has a second name (a backup made
# with ln); then settings.ini is that hard-linked file itself.
mkdir conf
printf '[settings]\r\nConfigured=2\r\nMaxFPS=144\r\n' > conf/real.ini
ln conf/real.ini backup.ini
ln -s conf/real.ini settings.ini
for round in link hard-link; do
  start_panel
  at 630 28 && xdotool click 1  # the "Help" tab
  at 150 137 && xdotool click 1  # item 1, "Reset Vizmora3 settings to default."
  box=$(wait_window "VizmoraPanel" 10) || fail "no message box after the reset ($round)"
  [ -e settings.ini ] || [ -L settings.ini ] && fail "settings.ini is still there ($round)"
  grep -q 'MaxFPS=144' backup.ini || fail "the reset emptied the backup ($round)"
  "$WM_CLOSE" "$box"
  sleep 0.3
  close_panel
  if [ "$round" = link ]; then
    grep -q 'MaxFPS=144' conf/real.ini || fail "the reset touched the link's target"
    echo "ok: the reset removes a link to settings as a link; its target and backup keep their content"
    mv conf/real.ini settings.ini
  fi
done
echo "ok: the reset removes one name of a hard-linked file; the other keeps its content"

# --- A file-size limit below the size of the file Save writes.
rm -f settings.ini backup.ini
{
  printf '[settings]\r\n'
  for i in $(seq 2000); do printf 'VisualizerKey%d=some value of the visualizer\r\n' "$i"; done
} > settings.ini
cp settings.ini before.ini
( ulimit -f 16; SDL_AUDIODRIVER=dummy exec "$PANEL" ) &
pid=$!
id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "no settings window under the size limit"
save_xy
xdotool mousemove "$save_x" "$save_y" click 1
box=$(wait_window "VizmoraPanel" 10) || fail "no message after a save past the size limit"
kill -0 $pid 2>/dev/null || fail "the panel ended at a write past the size limit"
cmp -s settings.ini before.ini || fail "the failed save changed settings.ini"
ls -A | grep -q '^\.vizmora-' && fail "the failed save left a temporary behind"
"$WM_CLOSE" "$box"
sleep 0.3
close_panel
echo "ok: past the file-size limit Save says why, the file stays as it was, the panel runs on"

# --- Another program writes settings.ini (by replacing it, as editors do) while Save is
# pressed again and again. Each of its writes takes away Configured=2, so every Save
# writes. A write of the other program that a save reverted would stay reverted until its
# next one; its writes are checked once any save it met is over.
printf '[settings]\r\nRacer=0\r\n' > settings.ini
start_panel
save_xy
( while :; do xdotool mousemove "$save_x" "$save_y" click 1; done ) 2>/dev/null &
clicker=$!
lost=$(python3 - <<'EOF'
import os, re, time
lost = saved = 0
def racer():
    global saved
    text = open("settings.ini", "rb").read()
    saved += b"Configured=2" in text
    m = re.search(rb"Racer=(\d+)", text)
    return int(m.group(1)) if m else -1
for i in range(1, 601):
    with open("racer.tmp", "wb") as f:
        f.write(b"[settings]\r\nRacer=%d\r\n" % i)
    os.rename("racer.tmp", "settings.ini")
    time.sleep(0.015)
    if racer() != i:
        time.sleep(0.3)
        lost += racer() != i
print(lost, saved)
EOF
)
read -r lost saved <<<"$lost"
kill $clicker; wait $clicker 2>/dev/null
close_panel
[ "$saved" -ge 20 ] || fail "Save wrote the file only $saved times of 600: the race was not run"
[ "$lost" = 0 ] || fail "$lost of 600 writes of another program were reverted by a save"
ls -A | grep -q '^\.vizmora-' && fail "the racing saves left a temporary behind"
echo "ok: 600 writes of another program during repeated saves, none lost ($saved of 600 checks found a save's file)"

# --- kill -9 in the middle of a save that writes in place (a hard-linked file): the next
# start finds the whole old file or the whole new one, never a torn one. The save writes
# StartPreset="0" as StartPreset=0, so everything after it moves: a torn write shows.
keys=200000
python3 - "$keys" <<'PYEOF'
import sys
n = int(sys.argv[1])
with open("settings.ini", "wb") as f:
    f.write(b'[settings]\r\nStartPreset="0"\r\n')
    for i in range(1, n + 1):
        f.write(b"VisualizerKey%d=some value of the visualizer\r\n" % i)
PYEOF
rm -f backup.ini
ln settings.ini backup.ini
# Whole: every key once, in order, and nothing but whole lines of the panel's keys besides.
whole() {
  python3 - "$keys" <<'PYEOF'
import re, sys
n = int(sys.argv[1])
lines = open("settings.ini", "rb").read().split(b"\r\n")
want = 1
for line in lines:
    m = re.fullmatch(rb"VisualizerKey(\d+)=some value of the visualizer", line)
    if m:
        if int(m.group(1)) != want: sys.exit("key %s where %d was due" % (m.group(1), want))
        want += 1
    elif line and not re.fullmatch(rb"\[[a-z]+\]|[A-Z][A-Za-z0-9]*=[^=]*", line):
        sys.exit("torn line: %r" % line[:80])
if want != n + 1: sys.exit("%d keys of %d" % (want - 1, n))
PYEOF
}
torn=0
killed=0
for round in 1 2 3 4 5 6 7 8; do
  [ "$killed" -ge 5 ] && break
  cp settings.ini before.ini
  start_panel
  save_xy
  python3 - "$pid" <<'PYEOF' &
import os, sys, time
pid = int(sys.argv[1])
first = os.stat("settings.ini")
end = time.time() + 30
while time.time() < end:
    now = os.stat("settings.ini")
    if (now.st_mtime_ns, now.st_size) != (first.st_mtime_ns, first.st_size):
        os.kill(pid, 9)
        break
PYEOF
  killer=$!
  # A click while the window is still busy loading may be lost: click again until it saves.
  for _ in $(seq 8); do
    xdotool mousemove "$save_x" "$save_y" click 1
    for _ in $(seq 30); do kill -0 $killer 2>/dev/null || break 2; sleep 0.1; done
  done
  wait $killer
  wait_exit $pid 2; pid=""
  # Now and then under Xvfb a panel's window takes no click for a long while; such a
  # round is not counted, and the next one starts afresh from the old content.
  if [ "$EXIT_STATUS" != 137 ]; then
    cp before.ini settings.ini
    continue
  fi
  killed=$((killed + 1))
  whole >/dev/null 2>&1 || torn=$((torn + 1))
  start_panel  # its start puts the old content back where the write did not finish
  close_panel
  why=$(whole 2>&1) || fail "after kill -9 in the middle of a save and a new start: $why"
  cmp -s settings.ini before.ini || grep -q '^StartPreset=0' settings.ini ||
    fail "the file is neither the old one nor the saved one"
  [ "$(stat -c %h settings.ini)" = 2 ] || fail "the file lost its second name"
  ls -A | grep -q '^\.vizmora-' && fail "a copy was left behind after the start"
  # The next round saves again over the old content.
  cp before.ini settings.ini
done
[ "$killed" -ge 3 ] || fail "only $killed saves could be killed while writing"
echo "ok: $killed saves killed while writing in place ($torn left the file torn), each whole again at the next start"
