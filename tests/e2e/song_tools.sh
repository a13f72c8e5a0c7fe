#!/usr/bin/env bash
# xmrender and xmplay as command-line tools: one table of invocations with the status,
# standard output and standard error each must give, then the checks on what xmrender
# writes (never the song itself, nothing partial, exact lengths) and the song's ending
# against the reference player.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

RENDER="$VZ_BIN_DIR/tools/xmrender/xmrender"
PLAY="$VZ_BIN_DIR/tools/xmplay/xmplay"
SONGS="$VZ_SOURCE_DIR/resources/songs"
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$VZ_SOURCE_DIR/CMakeLists.txt")
export SDL_AUDIODRIVER=dummy

cp "$SONGS/about.xm" song.xm
cp "$SONGS/donate.xm" donate.xm
mkdir folder
printf 'just some text\n' >text.txt
# with_bytes OUT OFFSET BYTE...: a copy of song.xm with bytes changed at OFFSET.
with_bytes() {
  local out="$1" offset="$2"; shift 2
  cp song.xm "$out"
  printf "$(printf '\\x%02x' "$@")" | dd of="$out" bs=1 seek="$offset" conv=notrunc status=none
}
with_bytes channels.xm 68 65 0   # 65 channels: the loader refuses it
with_bytes old103.xm 58 3 1      # layout version 1.03
with_bytes old101.xm 58 1 1      # layout version 1.01
head -c 100 song.xm >header.xm    # the header alone: patterns and instruments cut off
truncate -s 2G big.xm && dd if=song.xm of=big.xm conv=notrunc status=none  # sparse

# Each row: status | what standard output holds (grep -E; "-" for empty) |
# what standard error holds (likewise) | the command, words split on spaces.
cases=(
  "0|^Usage: xmrender \[OPTION\]\.\.\. IN\.xm OUT\.wav|-|xmrender --help"
  "0|^Usage: xmplay \[OPTION\]\.\.\. FILE|-|xmplay -h"
  "0|^xmrender $version\$|-|xmrender --version"
  "0|^xmplay $version\$|-|xmplay -V"
  "2|-|unknown option --bogus|xmrender --bogus song.xm out.wav"
  "2|-|unknown option -Z|xmplay -Z song.xm"
  "2|-|option --seconds needs a value|xmrender song.xm out.wav --seconds"
  "2|-|--seconds needs a number|xmplay --seconds=-1 song.xm"
  "2|-|--loop and --repeat cannot be used together|xmrender --loop --repeat 1 song.xm out.wav"
  "2|-|--interpolation needs nearest, linear or cubic, not 'sinc'|xmrender --interpolation sinc song.xm out.wav"
  "2|-|option --interpolation needs a value|xmplay song.xm --interpolation"
  "0|-|-|xmplay -q -s 0.3 --interpolation cubic song.xm"
  "2|-|needs IN.xm OUT.wav|xmrender song.xm"
  "2|-|unexpected argument 'two.wav'|xmrender song.xm one.wav two.wav"
  "2|-|^xmplay: option --quiet takes no value, not '1'\$|xmplay --quiet=1 song.xm"
  "2|-|^xmrender: option -v takes no value, not '50'\$|xmrender -v50 song.xm out.wav"
  "2|-|^xmplay: option --s is ambiguous: --seconds, --strict\$|xmplay --s=1 song.xm"
  "2|-|--quiet and --verbose cannot be used together|xmplay -q -v song.xm"
  "1|-|^xmrender: cannot read missing.xm: No such file or directory\$|xmrender missing.xm out.wav"
  "1|-|^xmplay: folder is a folder, not an XM file\$|xmplay folder"
  "1|-|^xmrender: text.txt is not an XM file|xmrender text.txt out.wav"
  "1|-|^xmrender: /dev/zero is not an XM file|xmrender /dev/zero out.wav"
  "1|-|^xmplay: /dev/urandom is not an XM file|xmplay /dev/urandom"
  "1|-|^xmrender: big.xm is too large for an XM song \(over 256 MiB\)\$|xmrender big.xm out.wav"
  "1|-|^xmrender: header.xm has nothing to play|xmrender header.xm out.wav"
  "1|-|^xmplay: header.xm has nothing to play|xmplay header.xm"
  "2|-|the timeline and the WAV cannot be the same file|xmrender -t ./out.wav song.xm out.wav"
  "2|-|the timeline and the WAV cannot be the same file|xmrender -t folder/../out.wav song.xm out.wav"
  "1|-|^xmrender: song.xm is the song being read|xmrender -t song.xm song.xm out.wav"
  "1|-|^xmplay: channels.xm rejected: .*channel|xmplay channels.xm"
  "1|-|old101.xm uses the old XM 1.01 layout|xmrender old101.xm out.wav"
  "1|-|old103.xm uses the old XM 1.03 layout, which is read only without --strict|xmplay --strict old103.xm"
  "1|-|^xmrender: cannot write folder: it is a folder\$|xmrender song.xm folder"
  "1|-|^xmrender: song.xm is the song being read|xmrender song.xm song.xm"
  "0|^format: XM 1\.04\$|-|xmrender --info song.xm"
  "0|^duration: 3:27\$|-|xmplay --info song.xm"
  "1|^file: donate\.xm\$|^xmplay: cannot read missing\.xm: No such file or directory\$|xmplay --info song.xm missing.xm donate.xm"
  "0|-|^plays: once through, 0\.100 s \(--seconds\)\$|xmrender -v -s 0.1 song.xm out.wav"
  "0|^0:00 / 3:27  00:00  vizmora about|^sound: SDL's dummy driver, 48000 Hz|xmplay --verbose -s 0.3 song.xm"
  "0|-|-|xmplay -q --volume 50 -s 0.1 song.xm"
  "0|-|^duration: 3:27\$|xmrender -s 0.1 song.xm out.wav"
  "0|-|-|xmrender --quiet song.xm out.wav"
  "0|-|-|xmplay -q -s 0.3 song.xm"
  "0|^0:00 / 3:27  00:00  vizmora about|^title: vizmora about\$|xmplay -s 0.3 song.xm"
  "2|-|cannot tell the format from the name out.mp3; known are \.wav, \.flac|xmrender song.xm out.mp3"
  "2|-|cannot tell the format from the name out; known are|xmrender song.xm out"
  "2|-|FLAC holds 16 or 24 bits, not 32|xmrender --bits 32 song.xm out.flac"
  "2|-|--bits needs 16, 24 or 32, not '20'|xmrender --bits 20 song.xm out.wav"
  "2|-|--samplerate needs a rate from 8000 to 192000, not '7999'|xmrender --samplerate 7999 song.xm out.wav"
  "2|-|--samplerate needs a rate from 8000 to 192000, not '44.1k'|xmrender --samplerate 44.1k song.xm out.wav"
  "0|^duration: 3:27\$|-|xmrender --info --samplerate 8000 song.xm"
  "1|^file: song\.xm\$|^xmrender: cannot read missing\.xm: No such file or directory\$|xmrender --info missing.xm song.xm"
  "1|^file: song\.xm\$|^xmplay: text\.txt is not an XM file|xmplay --info text.txt song.xm"
)
# Reading needs a permission that root always has.
if [ "$(id -u)" != 0 ]; then
  cp song.xm locked.xm && chmod 000 locked.xm
  cases+=("1|-|^xmrender: cannot read locked.xm: Permission denied\$|xmrender locked.xm out.wav")
fi
for row in "${cases[@]}"; do
  IFS='|' read -r want_status want_out want_err command <<<"$row"
  read -ra words <<<"$command"
  tool="$RENDER"; [ "${words[0]}" = xmplay ] && tool="$PLAY"
  "$tool" "${words[@]:1}" >out.txt 2>err.txt </dev/null
  status=$?
  [ "$status" = "$want_status" ] || fail "$command: status $status, not $want_status: $(cat err.txt)"
  for stream in out err; do
    want="want_$stream"; want="${!want}"
    if [ "$want" = "-" ]; then
      [ ! -s $stream.txt ] || fail "$command: standard $stream not empty: $(head -c 300 $stream.txt)"
    else
      grep -qE -- "$want" $stream.txt || fail "$command: standard $stream lacks /$want/: $(cat $stream.txt)"
    fi
  done
  if [ "$want_status" = 2 ]; then
    grep -q '^Usage: ' err.txt || fail "$command: a usage error without the usage line"
  fi
  echo "ok: $command -> $status"
done

# Help, version and information that cannot reach standard output are no success.
for tool in "$RENDER" "$PLAY"; do
  for args in --help --version "--info song.xm"; do
    # shellcheck disable=SC2086
    "$tool" $args >/dev/full 2>err.txt
    status=$?
    [ "$status" = 1 ] && grep -q 'cannot write standard output: No space left on device' err.txt ||
      fail "$(basename "$tool") $args into a full device: status $status, $(cat err.txt)"
    # shellcheck disable=SC2086
    "$tool" $args >&- 2>err.txt
    status=$?
    [ "$status" = 1 ] && grep -q 'cannot write standard output' err.txt ||
      fail "$(basename "$tool") $args with standard output closed: status $status, $(cat err.txt)"
  done
done
echo "ok: --help, --version and --info into a full device or a closed output end with status 1"

# --info: one block for each song, blank lines between, the names of instruments and
# samples; a title in UTF-8 shown as such under a UTF-8 locale, as '?' under C.
"$RENDER" --info song.xm song.xm >info.txt || fail "--info of two songs failed"
[ "$(grep -c '^file: song.xm$' info.txt)" = 2 ] && [ "$(grep -c '^$' info.txt)" = 1 ] ||
  fail "--info of two songs: $(cat info.txt)"
grep -q '^instrument 1: kick$' info.txt && grep -q '^  sample 1: kick$' info.txt ||
  fail "--info lacks the instruments' names: $(cat info.txt)"
cp song.xm utf8.xm
printf 'Caf\xc3\xa9 \xe2\x99\xaa' | dd of=utf8.xm bs=1 seek=17 conv=notrunc status=none
if LC_ALL=C.UTF-8 "$PLAY" --info utf8.xm >info.txt; then
  grep -q "^title: Café ♪bout\$" info.txt || fail "a UTF-8 title under C.UTF-8: $(grep title info.txt)"
fi
LC_ALL=C "$PLAY" --info utf8.xm | grep -q '^title: Caf? ?bout$' || fail "a UTF-8 title under C"
echo "ok: --info answers for every song, with names, in the locale's encoding"

SDL_AUDIODRIVER=no-such-driver "$PLAY" -q song.xm 2>err.txt
status=$?
[ "$status" = 1 ] && grep -q '^xmplay: cannot open the sound device: .' err.txt ||
  fail "without a sound device: status $status, $(cat err.txt)"
echo "ok: a sound device that does not open: $(cat err.txt)"

cmp -s song.xm "$SONGS/about.xm" || fail "the song was changed"
ln -s song.xm link.xm
"$RENDER" -q song.xm link.xm 2>err.txt && fail "a link to the song was accepted as output"
cmp -s song.xm "$SONGS/about.xm" || fail "writing to a link to the song changed it"
echo "ok: the song stays as it was, named directly or through a link"

printf 'keep' >out.wav
"$RENDER" -q channels.xm out.wav 2>/dev/null
[ "$(cat out.wav)" = keep ] || fail "a rejected song changed the existing output"
"$RENDER" -q channels.xm new.wav 2>/dev/null
[ ! -e new.wav ] || fail "a rejected song left an output file"
env --default-signal=INT "$RENDER" -q --loop --seconds 6000 song.xm out.wav &
render=$!
sleep 0.5
kill -INT "$render"
wait_exit "$render" 20
[ "$EXIT_STATUS" = 130 ] || fail "an interrupted render ended with status $EXIT_STATUS"
[ "$(cat out.wav)" = keep ] || fail "an interrupted render changed the existing output"
leftovers=$(ls -A | grep -c '^\.') 
[ "$leftovers" = 0 ] || fail "temporary files were left: $(ls -A)"
echo "ok: a rejected or interrupted render leaves no file and the old one intact"

# A file that cannot grow (here by a size limit) fails the writes of every engine
# rendering into it: said once, and the old file left as it was.
for engines in 2 4; do
  (trap '' XFSZ; ulimit -f 6000; VZ_RENDER_THREADS=$engines "$RENDER" -q song.xm out.wav 2>err.txt)
  status=$?
  [ "$status" = 1 ] || fail "a render past the size limit ended with status $status"
  [ "$(grep -c 'cannot write out.wav: File too large' err.txt)" = 1 ] && [ "$(wc -l <err.txt)" = 1 ] ||
    fail "a failed write with $engines engines was not said once: $(cat err.txt)"
  [ "$(cat out.wav)" = keep ] || fail "a failed write changed the existing output"
  leftovers=$(ls -A | grep -c '^\.')
  [ "$leftovers" = 0 ] || fail "a failed write left temporary files: $(ls -A)"
done
echo "ok: a write that fails in every engine is said once and leaves the old file intact"

# A tool started with standard error closed must not let the output file take its place.
"$RENDER" -q -s 2 song.xm quiet.wav && "$RENDER" -s 2 song.xm closed.wav 2>&- ||
  fail "a render with standard error closed failed"
cmp -s quiet.wav closed.wav || fail "with standard error closed, the messages went into the WAV"
echo "ok: with standard error closed the WAV holds only sound"

# Ctrl-C while the song is still being read from a pipe that sends nothing more.
mkfifo slow.fifo
env --default-signal=INT "$RENDER" -q slow.fifo out.wav &
render=$!
exec 3>slow.fifo
cat song.xm >&3
sleep 0.5
kill -INT "$render"
wait_exit "$render" 5
exec 3>&-
[ "$EXIT_STATUS" = 130 ] || fail "Ctrl-C during a read ended with status $EXIT_STATUS"
[ "$(cat out.wav)" = keep ] || fail "Ctrl-C during a read changed the existing output"
echo "ok: Ctrl-C ends a read that waits for more input (130)"

# What the name and the options ask for: the format, the depth and the rate, each
# holding the same sound as the default render.
"$RENDER" -q -s 1.5 song.xm plain.wav || fail "the plain render failed"
sox -D plain.wav plain.raw
for row in "x16.flac||FLAC|16|48000" "x24.flac|--bits 24|FLAC|24|48000" \
  "x24.wav|--bits 24|Signed Integer PCM|24|48000" "x32.wav|--bits 32|Floating Point PCM|32|48000"; do
  IFS='|' read -r name args encoding bits rate <<<"$row"
  # shellcheck disable=SC2086
  "$RENDER" -q -s 1.5 $args song.xm "$name" || fail "rendering $name failed"
  soxi "$name" | grep -q "Sample Encoding: $bits-bit $encoding" && [ "$(soxi -r "$name")" = "$rate" ] &&
    [ "$(soxi -s "$name")" = 72000 ] || fail "$name: $(soxi "$name")"
  sox -D "$name" -b 16 -e signed x.raw && cmp -s x.raw plain.raw || fail "$name holds other sound"
done
for rate in 8000 44100 96000 192000; do
  "$RENDER" -q -s 1.5 --samplerate $rate song.xm r.wav && [ "$(soxi -r r.wav)" = $rate ] &&
    [ "$(soxi -s r.wav)" = $((rate * 3 / 2)) ] || fail "--samplerate $rate: $(soxi r.wav)"
done
"$RENDER" -q song.xm whole.wav && frames=$("$RENDER" -q --samplerate 44100 song.xm - | soxi -s -)
[ "$frames" = $(($(soxi -s whole.wav) * 44100 / 48000)) ] ||
  fail "the song lasts $frames frames at 44100, $(soxi -s whole.wav) at 48000"
echo "ok: FLAC, 24-bit and float WAV hold the render's sound; every rate gives the asked length"

# The blocks set aside ahead of the writes are given back: the file takes the room
# of its size alone, with one engine and with several.
for engines in 1 4; do
  rm -f room.wav
  VZ_RENDER_THREADS=$engines "$RENDER" -q song.xm room.wav || fail "rendering room.wav failed"
  [ $(($(stat -c '%b * %B' room.wav))) -lt $(($(stat -c %s room.wav) + 65536)) ] ||
    fail "with $engines engines the WAV of $(stat -c %s room.wav) bytes takes $(($(stat -c '%b * %B' room.wav))) on the disk"
done
echo "ok: a WAV takes no more room on the disk than its size"

# kill -9 in the middle of a render leaves nothing behind, named or hidden.
"$RENDER" -q --loop -s 3000 song.xm killed.wav &
render=$!
# Killed once it writes: its output is open in this folder.
for _ in $(seq 200); do
  ls -l "/proc/$render/fd" 2>/dev/null | grep -q " $PWD/" && break
  sleep 0.01
done
kill -KILL "$render"
wait "$render" 2>/dev/null
status=$?
[ "$status" = 137 ] || fail "the render ended before it was killed (status $status)"
[ ! -e killed.wav ] && [ "$(ls -A | grep -c '^\.')" = 0 ] || fail "kill -9 left: $(ls -A)"
echo "ok: a render killed with SIGKILL leaves no file"

frames=$("$RENDER" -q --seconds 1.5 song.xm - | soxi -s -)
[ "$frames" = 72000 ] || fail "--seconds 1.5 to standard output gave $frames frames"
frames=$("$RENDER" -q --loop --seconds 1.5 - - <song.xm | soxi -s -)
[ "$frames" = 72000 ] || fail "standard input to standard output gave $frames frames"
"$RENDER" -q --seconds 1.5 song.xm out.wav && [ "$(soxi -s out.wav)" = 72000 ] ||
  fail "--seconds 1.5 to a file gave $(soxi -s out.wav) frames"
echo "ok: --seconds 1.5 gives exactly 72000 frames, to a file and through standard input and output"

"$RENDER" -q --repeat 1 song.xm twice.wav && "$RENDER" -q song.xm once.wav &&
  [ "$(soxi -s twice.wav)" = $((2 * $(soxi -s once.wav))) ] ||
  fail "--repeat 1 gave $(soxi -s twice.wav) frames for a song of $(soxi -s once.wav)"
echo "ok: --repeat 1 plays the song twice"

# A long render is made in two parts at once, split where its length puts it: a
# shorter render splits elsewhere, and must be the start of the longer one.
"$RENDER" -q --seconds 150 song.xm part.wav && tail -c +45 part.wav >part.raw &&
  tail -c +45 once.wav | cmp -s -n "$(stat -c %s part.raw)" - part.raw ||
  fail "a render of 150 s is not the start of the whole song's render"
# To standard output the second part is kept until the first has gone out.
"$RENDER" -q song.xm - | cmp -s - once.wav || fail "the render to standard output differs"
echo "ok: renders split at different places, into a file or to standard output, give the same sound"

# One engine rendering into a file takes the song's length from the render itself;
# the header and the duration printed are those the length pass gives, also for a
# song that does not end within the longest render (speed 31 at 32 BPM).
with_bytes slow.xm 76 31 0 32 0
for song in song.xm slow.xm; do
  VZ_RENDER_THREADS=1 "$RENDER" --samplerate 8000 "$song" alone.wav 2>alone.txt &&
    "$RENDER" --samplerate 8000 --info "$song" >info.txt &&
    grep -q "$(grep '^duration: ' info.txt)" alone.txt &&
    VZ_RENDER_THREADS=1 "$RENDER" -q --samplerate 8000 "$song" - | cmp -s - alone.wav ||
    fail "one engine into a file gave another header or duration for $song: $(cat alone.txt)"
done
grep -q '^duration: 60:00 or more (the song does not end)$' alone.txt ||
  fail "the slowed song ends: $(cat alone.txt)"
echo "ok: one engine into a file gives the length pass's header and duration"

# However many engines share the render (their ranges fall elsewhere and finish in
# any order), the sound and the timeline are those of one engine rendering alone.
for args in "" "-s 150.3" "--loop -s 95" "--interpolation cubic -s 150.3"; do
  VZ_RENDER_THREADS=1 "$RENDER" -q $args -t alone.txt song.xm alone.wav ||
    fail "rendering with one engine ($args) failed"
  for threads in 2 3 4; do
    VZ_RENDER_THREADS=$threads "$RENDER" -q $args -t shared.txt song.xm shared.wav &&
      cmp -s alone.wav shared.wav && cmp -s alone.txt shared.txt ||
      fail "$threads engines ($args) into a file differ from one"
    VZ_RENDER_THREADS=$threads "$RENDER" -q $args song.xm - | cmp -s - alone.wav ||
      fail "$threads engines ($args) to standard output differ from one"
  done
done
echo "ok: 1 to 4 engines give the same sound and timeline, into a file and to standard output"

for kind in linear nearest cubic; do
  "$RENDER" -q -s 5 --interpolation $kind song.xm $kind.wav || fail "--interpolation $kind failed"
done
"$RENDER" -q -s 5 song.xm default.wav || fail "a five-second render failed"
cmp -s default.wav linear.wav || fail "linear interpolation is not the default"
! cmp -s linear.wav nearest.wav && ! cmp -s linear.wav cubic.wav && ! cmp -s nearest.wav cubic.wav ||
  fail "two interpolations gave the same sound"
echo "ok: linear interpolation is the default, nearest and cubic sound otherwise"

if command -v strace >/dev/null; then
  strace -f -e trace=write -o trace.txt "$RENDER" -q song.xm out.wav
  writes=$(grep -c 'write(3' trace.txt)
  bytes=$(stat -c %s out.wav)
  [ "$writes" -le $((bytes / (1 << 20) + 2)) ] || fail "$writes writes for $bytes bytes"
  echo "ok: $bytes bytes written in $writes pieces"
fi

# xmplay on a busy machine: a CPU burner on every core while it plays 4 s through SDL's
# disk driver. What reaches the device must be the render, without a gap (SDL writes
# silence before the device starts, hence the alignment on the first sound).
first_sound() { cmp "$1" /dev/zero 2>/dev/null | sed -n 's/.* byte \([0-9]*\),.*/\1/p'; }
"$RENDER" -q -s 4 song.xm busy.wav && tail -c +45 busy.wav >busy.raw
burners=()
for _ in $(seq "$(nproc)"); do
  sh -c 'while :; do :; done' &
  burners+=($!)
done
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=device.raw "$PLAY" -s 4 song.xm >/dev/null 2>err.txt
status=$?
kill "${burners[@]}"
[ "$status" = 0 ] || fail "xmplay under load: status $status: $(cat err.txt)"
! grep -q 'ran dry' err.txt || fail "xmplay under load: $(grep 'ran dry' err.txt)"
skip=$(($(first_sound device.raw) - $(first_sound busy.raw)))
cmp -s -i "$skip:0" -n "$(stat -c %s busy.raw)" device.raw busy.raw ||
  fail "xmplay under load: the device got something else than the render ($(cmp -i "$skip:0" device.raw busy.raw))"
echo "ok: under load on $(nproc) cores xmplay fed the device without a gap"

# Several songs in turn, one of them missing: each of the others plays for --seconds, in
# the order given, its sound as rendered; the missing one is named and makes the status 1.
"$RENDER" -q -s 0.5 song.xm first.wav && "$RENDER" -q -s 0.5 donate.xm second.wav ||
  fail "rendering the songs of the list failed"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=list.raw "$PLAY" -s 0.5 song.xm missing.xm donate.xm \
  >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] || fail "a list with a missing song ended with status $status: $(cat err.txt)"
[ "$(grep -c '^xmplay: cannot read missing.xm' err.txt)" = 1 ] ||
  fail "the missing song was not named once: $(cat err.txt)"
[ "$(grep -o '^file: .*' err.txt | tr '\n' ' ')" = "file: song.xm file: donate.xm " ] ||
  fail "the songs were not played in turn: $(cat err.txt)"
grep -q '^1/3  0:00 / 3:27  00:00  vizmora about' out.txt &&
  grep -q '^3/3  0:00 / 2:20  00:00  vizmora donate' out.txt ||
  fail "the status lines lack the songs' numbers: $(cat out.txt)"
python3 - list.raw first.wav second.wav <<'PY' || fail "the device did not get both renders in turn"
import sys
device = open(sys.argv[1], "rb").read()
at = 0
for name in sys.argv[2:]:
    sound = open(name, "rb").read()[44:]
    found = device.find(sound, at)
    if found < 0:
        sys.exit(f"{name} is not in what the device got after byte {at}")
    at = found + len(sound)
PY
echo "ok: a list plays each song for --seconds in turn, the missing one named (status 1)"

# The reference player's length of a song played once (its --render adds 100 ms of
# silence after the end, so its own reckoning of the duration is the measure).
if command -v openmpt123 >/dev/null; then
  for name in about donate; do
    "$RENDER" -q "$SONGS/$name.xm" "$name.wav" || fail "rendering $name failed"
    ours=$(soxi -s "$name.wav")
    theirs=$(openmpt123 --info "$SONGS/$name.xm" 2>&1 |
      sed -n 's/^Duration\.*: *\([0-9]*\):\([0-9.]*\)$/\1 \2/p' |
      awk '{ printf "%d", ($1 * 60 + $2) * 48000 + 0.5 }')
    bpm=$(od -An -tu2 -j78 -N2 "$SONGS/$name.xm" | tr -d ' ')
    tick=$((120000 / bpm))
    difference=$((ours > theirs ? ours - theirs : theirs - ours))
    [ "$difference" -le "$tick" ] ||
      fail "$name: $ours frames, openmpt123 $theirs: more than a tick ($tick) apart"
    echo "ok: $name lasts $ours frames, openmpt123 $theirs (a tick is $tick)"
  done
else
  echo "skip: openmpt123 is not installed"
fi
echo "song tools: all passed"
