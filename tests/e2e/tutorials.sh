#!/usr/bin/env bash
# "/h": the texts of the row under the pointer turn red, the others stay white; closing
# ends the program with status 0.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

dp() { echo $(($1 * 2 / 3)); }
# red_pixels FILE LEFT TOP WIDTH HEIGHT (design units): pure red pixels in that area.
red_pixels() {
  convert "$1" -crop "$(dp $4)x$(dp $5)+$(dp $2)+$(dp $3)" +repage txt:- | grep -c "#FF0000"
}
# The title texts of row 1 (Label1, Label2 at 328, 64 and 104) and row 2 (Label4, Label3).
row1_red() { red_pixels "$1" 328 60 400 80; }
row2_red() { red_pixels "$1" 328 220 400 80; }

SDL_AUDIODRIVER=dummy "$PANEL" /h &
pid=$!
id=$(wait_window "Watch my YouTube tutorials for help!") || fail "no tutorials window"

# Into row 1 (16, 16, 851 x 153), away from its texts.
xdotool mousemove --window "$id" "$(dp 700)" "$(dp 150)"
sleep 0.4
import -window "$id" row1.png
[ "$(row1_red row1.png)" -gt 50 ] || fail "row 1's texts are not red with the pointer in row 1"
[ "$(row2_red row1.png)" -eq 0 ] || fail "row 2's texts are red with the pointer in row 1"
echo "ok: the pointer in row 1 shows its texts red"

# The gap between rows 1 and 2.
xdotool mousemove --window "$id" "$(dp 700)" "$(dp 176)"
sleep 0.4
import -window "$id" gap.png
[ "$(row1_red gap.png)" -eq 0 ] || fail "row 1's texts stay red in the gap below it"
echo "ok: in the gap all texts are white"

"$WM_CLOSE" "$id"
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
echo "ok: closing ends the program with status 0"
