#!/usr/bin/env bash
# The real program loads a settings.ini full of keys, sections and comments it does not
# know; pressing "Save" writes the panel's keys and leaves everything else in place, with one
# replacement of the file (one fsync, one rename) for the whole save.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

printf '%s\r\n' \
  '; written by the visualizer' \
  '[settings]' \
  'UserName=Ann' \
  'Fullscreen=1' \
  '; the panel must keep this comment' \
  'MaxFPS=0' \
  'VideoAdapterIndex=2' \
  'LaunchFileKey=1' \
  'StartPreset="0"' \
  'TimeBetweenPresets=12.5' \
  '' \
  '[Presets]' \
  'Dir=C:\presets' \
  '' \
  '[transitions]' \
  'wave=1' \
  'extra=7' > settings.ini

printf '%s\r\n' \
  '; written by the visualizer' \
  '' \
  '[settings]' \
  'UserName=Ann' \
  'Fullscreen=1' \
  '; the panel must keep this comment' \
  'MaxFPS=0' \
  'StartPreset=0' \
  'TimeBetweenPresets=12.5' \
  'Configured=2' \
  'ShowMenu=0' \
  'ForcePS3Shaders=1' \
  'AutoHardCutMode=0' \
  'FontSizeDefault=24' \
  'FontSizeInfo=48' \
  'ShowFPS=0' \
  'ActivatePresetRating=0' \
  'PresetLockOnAtStartup=0' \
  'ShowPresetName=0' \
  'ShowPresetRating=0' \
  'ShowInformations=0' \
  'SequentialPresetOrder=0' \
  'DoublePresetMode=0' \
  'FilterVornFiles=1' \
  'TimeBetweenPresetsRand=10.0' \
  'BlendTimeAuto=2.7' \
  'BlendTimeUser=1.7' \
  'MeshSize=64' \
  '' \
  '[Presets]' \
  'Dir=C:\presets' \
  '' \
  '[transitions]' \
  'wave=1' \
  'extra=7' \
  'zoom=1' 'side=1' 'plasma=1' 'plasma2=1' 'plasma3=1' 'cercle=1' 'square=0' 'snail=1' \
  'snail2=0' 'snail3=0' 'triangle=1' 'donuts=0' 'corner=1' 'patches=1' 'checkerboard=0' \
  'bubbles=0' 'stars=0' 'stars2=0' 'clock=1' 'nuclear=0' 'arrow=1' 'cisor=0' 'curtain=1' \
  'vertical=0' 'horizontal=0' 'linesvertical=0' 'lineshorizontal=0' 'cross=0' 'cross2=0' \
  > expected.ini

# Temporaries of saves: one that a killed save left (its name holds its content's hash),
# one that a save elsewhere is writing (it holds the lock on it), and the user's own backup
# under a name like a temporary's.
fnv() { python3 -c 'import sys
h = 14695981039346656037
for b in sys.stdin.buffer.read(): h = ((h ^ b) * 1099511628211) % 2**64
print("%016x" % h)'; }
stale=".vizmora-new-$(printf 'a save' | fnv)-0000000000000000.4242"
busy=".vizmora-new-$(printf 'being written' | fnv)-0000000000000000.4243"
printf 'a save' > "$stale"
printf 'being written' > "$busy"
printf 'the user kept this' > .settings-backup
exec 9<"$busy"
flock 9

strace -f -o trace.log -e trace=rename,renameat,renameat2,fsync,execve "$PANEL" 9<&- &
pid=$!
id=$(wait_window "Vizmora 3.26+ Start Settings") || fail "the settings window did not appear"
sleep 0.5
cmp -s settings.ini expected.ini && fail "the file changed before Save was pressed"
[ -e "$stale" ] && fail "the start left a stale temporary file behind"
[ -e "$busy" ] || fail "the start removed a temporary file still being written"
[ -e .settings-backup ] || fail "the start removed the user's .settings-backup"
exec 9<&-
rm "$busy"
echo "ok: the start removed the stale temporary file only"

# "Save" sits at the bottom left: 10 design units in from the left and bottom edges,
# 113 by 41 units. The window is 876 units wide, which gives the scale.
eval "$(xdotool getwindowgeometry --shell "$id")"
x=$((X + (10 + 113 / 2) * WIDTH / 876))
y=$((Y + HEIGHT - (10 + 41 / 2) * WIDTH / 876))
xdotool mousemove "$x" "$y" click 1

for _ in $(seq 100); do
  grep -q 'Configured=2' settings.ini && break
  sleep 0.1
done
sleep 0.3
if ! cmp -s settings.ini expected.ini; then
  diff <(tr -d '\r' < expected.ini) <(tr -d '\r' < settings.ini) >&2
  fail "settings.ini after Save differs from the expected bytes"
fi
echo "ok: Save wrote the expected bytes"
renames=$(grep -c 'rename.*"settings.ini"' trace.log)
fsyncs=$(grep -c 'fsync(' trace.log)
[ "$renames" = 1 ] && [ "$fsyncs" = 1 ] ||
  fail "Save replaced settings.ini $renames times with $fsyncs fsyncs, not once"
echo "ok: one rename and one fsync for the save"
started=$(grep 'execve(' trace.log | grep -v "execve(\"$PANEL\"")
[ -z "$started" ] || fail "the panel started other programs: $started"
echo "ok: the panel started no other program (no session bus)"

"$WM_CLOSE" "$id"
wait_exit $pid; pid=
[ "$EXIT_STATUS" = "0" ] || fail "closing the window ended with status $EXIT_STATUS"
ls -A | grep -q '^\.vizmora-' && fail "a temporary file was left behind"
echo "ok: closed, nothing left behind"
