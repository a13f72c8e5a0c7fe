#!/usr/bin/env bash
# Under a real window manager (openbox) with a bottom panel (tint2) on a 1366 x 768 screen,
# each window is placed by the frame the window manager draws: at a 16 pt desktop font and
# at scale 1.5 the frame lies within the free area, or, where the window is too large for
# it, its title bar and close button stay on the screen.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
if [ -z "${VZ_SMALL_SCREEN:-}" ]; then
  exec env VZ_SMALL_SCREEN=1 xvfb-run -a -s "-screen 0 1366x768x24 -noreset" bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
enter_temp_dir
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

mkdir -p config/tint2 config/qt6ct
printf 'panel_items = T\npanel_position = bottom center horizontal\npanel_size = 100%% 40\nstrut_policy = follow_size\n' \
  > config/tint2/tint2rc
desktop_font() {
  printf '[Appearance]\nstyle=Fusion\ncustom_palette=false\n[Fonts]\n'
  printf 'general="DejaVu Sans,%s,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n' "$1"
}
desktop_font 16 > config/qt6ct/qt6ct.conf

openbox >openbox.log 2>&1 &
wm=$!
tint2 -c config/tint2/tint2rc >tint2.log 2>&1 &
bar=$!
trap 'kill -9 $pid $bar $wm 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
  [ "${area##* }" = 728 ] && break
  sleep 0.1
done
read -r area_x area_y area_w area_h <<< "$area"
[ "$area_h" = 728 ] || fail "the panel leaves a work area of \"$area\", not 1366 x 728"

# check ENV ARG TITLE WHOLE: the window's frame (its client less the stated extents) lies
# within the work area (WHOLE=whole) or has its top edge, left and right on it (WHOLE=top).
check() {
  local environment="$1" arg="$2" title="$3" whole="$4" x y w h l r t b
  env $environment "$PANEL" $arg >panel.log 2>&1 &
  pid=$!
  id=$(wait_window "$title") || fail "no window \"$title\" ($environment)"
  # The window manager frames the window, then the panel may place it again by that frame.
  sleep 1
  eval "$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\)/x=\1/p;
    s/.*Absolute upper-left Y: *\(-*[0-9]*\)/y=\1/p; s/^ *Width: *\([0-9]*\)/w=\1/p;
    s/^ *Height: *\([0-9]*\)/h=\1/p')"
  IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  [ -n "$b" ] || fail "openbox states no frame for \"$title\""
  local top=$((y - t)) left=$((x - l)) right=$((x + w + r)) bottom=$((y + h + b))
  local where="frame $left,$top to $right,$bottom in the work area $area_x,$area_y to $((area_x + area_w)),$((area_y + area_h))"
  [ "$top" -ge "$area_y" ] && [ "$left" -ge "$area_x" ] && [ "$right" -le $((area_x + area_w)) ] ||
    fail "\"$title\" ($environment): the title bar leaves the screen: $where"
  if [ "$whole" = whole ]; then
    [ "$bottom" -le $((area_y + area_h)) ] || fail "\"$title\" ($environment): the bottom is behind the panel: $where"
  fi
  echo "ok: \"$title\" ($environment): $where"
  "$WM_CLOSE" "$id"
  wait_exit "$pid"
  pid=""
}

large="QT_QPA_PLATFORMTHEME=qt6ct"
scaled="QT_SCALE_FACTOR=1.5"
check "$large" "" "Vizmora 3.26+ Start Settings" whole
check "$large" /h "Watch my YouTube tutorials for help!" whole
check "$scaled" /d "Donate :)" top
check "$scaled" "" "Vizmora 3.26+ Start Settings" top
check "$scaled" /h "Watch my YouTube tutorials for help!" whole
check "$scaled" /a "About Vizmora 3.26+" whole
