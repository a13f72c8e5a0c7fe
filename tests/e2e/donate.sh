#!/usr/bin/env bash
# "/d": the Bitcoin QR code decodes to the build's address, the dots move, clicking Monero
# and then its QR code puts the 95-character address on the clipboard, closing ends with 0,
# and the address can still be pasted after the program has ended (no clipboard manager
# runs here) until another program takes the clipboard.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
enter_temp_dir

# The addresses the build was made with.
address() { sed -n "s/.*$1 = \"\\(.*\\)\";/\\1/p" "$VZ_BIN_DIR/generated/links/links.h"; }
bitcoin=$(address kBitcoinAddress)
monero=$(address kMoneroAddress)
[ ${#bitcoin} -eq 34 ] || fail "no Bitcoin address in links.h"
[ ${#monero} -eq 95 ] || fail "no Monero address in links.h"

# Design units (144 per inch) to pixels of the 96-per-inch screen.
dp() { echo $(($1 * 2 / 3)); }
# Panel1 lies 4 units inside the window.
click_at() { xdotool mousemove --window "$id" "$(dp $((4 + $1)))" "$(dp $((4 + $2)))" click 1; }

# A descriptor the panel has from its caller (a lock here) is no business of the keeper.
SDL_AUDIODRIVER=dummy "$PANEL" /d 9>>"$work/held.lock" &
pid=$!
id=$(wait_window "Donate :)") || fail "no Donate window"
sleep 1

import -window "$id" shot1.png
sleep 0.25
import -window "$id" shot2.png
decoded=$(zbarimg --raw -q shot1.png)
[ "$decoded" = "$bitcoin" ] || fail "the QR code reads \"$decoded\", not the Bitcoin address"
echo "ok: the QR code decodes to the Bitcoin address"
changed=$(compare -metric AE shot1.png shot2.png null: 2>&1)
[ "${changed%%.*}" -gt 20 ] 2>/dev/null || fail "the dots do not move ($changed pixels changed)"
echo "ok: $changed pixels changed between two screenshots"

# The Monero coin (673, 300, 64 x 64), then its QR code (424, 408, 224 x 226).
echo "before" | xclip -selection clipboard
click_at $((673 + 32)) $((300 + 32))
sleep 0.3
import -window "$id" monero.png
decoded=$(zbarimg --raw -q monero.png)
[ "$decoded" = "$monero" ] || fail "the Monero QR code reads \"$decoded\""
click_at $((424 + 112)) $((408 + 113))
sleep 0.3
copied=$(xclip -o -selection clipboard)
[ "$copied" = "$monero" ] || fail "the clipboard holds \"$copied\", not the Monero address"
echo "ok: clicking Monero and its QR code copies the ${#copied}-character address"

"$WM_CLOSE" "$id"
wait_exit $pid
pid=""
[ "$EXIT_STATUS" = "0" ] || fail "closing ended with status $EXIT_STATUS"
echo "ok: closing ends the program with status 0"

# The keeper left behind serves the address, and ends once another program takes over.
keeper() { pgrep -f -- "xclip -selection clipboard -in\$"; }
copied=$(xclip -o -selection clipboard)
[ "$copied" = "$monero" ] || fail "after the end the clipboard holds \"$copied\""
echo "ok: the address can be pasted after the program has ended"
keeper >/dev/null || fail "no process keeps the clipboard"
held=$(for k in $(keeper); do ls -l "/proc/$k/fd"; done | grep -c 'held\.lock')
[ "$held" = 0 ] || fail "the clipboard keeper holds the panel's caller's lock file"
echo "ok: the keeper holds none of the panel's inherited files"
echo "after" | xclip -selection clipboard -loops 1 &
for _ in $(seq 20); do keeper >/dev/null || break; sleep 0.1; done
! keeper >/dev/null || fail "the clipboard keeper still runs after another program took over"
[ "$(xclip -o -selection clipboard)" = "after" ] || fail "the other program's text is not on the clipboard"
echo "ok: the keeper ends when another program takes the clipboard"
