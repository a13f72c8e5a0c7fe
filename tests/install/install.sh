#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user or a packager gets:
# exactly the programs and their desktop files, programs that run from another folder
# with nothing of the source or build tree, a window that carries the icon and the desktop
# entry's class, desktop entries and metainfo that validate, manual pages that render
# without warnings and name every option of --help, the split of the install between the
# packages of debian/, a .deb with computed Depends that lintian accepts, and a
# configuration without the test frameworks.
# Needs VZ_BIN_DIR, VZ_SOURCE_DIR and an X display (scripts/test runs it under Xvfb).
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -euo pipefail
. "$VZ_SOURCE_DIR/tests/e2e/lib.sh"
enter_temp_dir

version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' "$VZ_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
id=org.vizmora.panel

echo "--- cmake --install"
prefix="$work/prefix"
cmake --install "$VZ_BIN_DIR" --prefix "$prefix" >/dev/null
tools_id=org.vizmora.xmplay
expected="bin/vizmora-panel bin/xmplay bin/xmrender
share/applications/$id.desktop share/applications/$tools_id.desktop
share/man/man1/vizmora-panel.1.gz share/man/man1/xmplay.1.gz share/man/man1/xmrender.1.gz
share/metainfo/$id.metainfo.xml share/metainfo/$tools_id.metainfo.xml"
# The icon under both entries' names: the song tools are packaged apart from the panel.
for icon in $id $tools_id; do
  for size in 16 22 24 32 48 64 128 256; do
    expected+=" share/icons/hicolor/${size}x$size/apps/$icon.png"
  done
  expected+=" share/icons/hicolor/scalable/apps/$icon.svg"
done
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | sort)
diff <(tr ' ' '\n' <<<"$expected" | sort) <(echo "$installed") ||
  fail "the installed files differ from the list above (< expected, > installed)"
echo "$installed"

echo "--- the Debian packages' share of the install"
# debian/*.install split the install between the panel's package and the song tools':
# each file goes into exactly one of them, and the song tools load no Qt library.
shares=""
for list in "$VZ_SOURCE_DIR"/debian/*.install; do
  while read -r pattern; do
    case "$pattern" in "" | "#"*) continue ;; esac
    matched=0
    for file in "$prefix"/${pattern#usr/}; do
      [ -e "$file" ] || continue
      shares+="${file#"$prefix"/}"$'\n'
      matched=1
    done
    [ "$matched" = 1 ] || fail "$(basename "$list"): $pattern matches no installed file"
  done <"$list"
done
diff <(echo "$installed") <(printf '%s' "$shares" | sort) ||
  fail "debian/*.install do not take each installed file once (< missing, > twice)"
for program in xmrender xmplay; do
  ! readelf -d "$prefix/bin/$program" | grep -q 'NEEDED.*libQt' || fail "$program links Qt"
done
echo "each installed file in one package; xmrender and xmplay link no Qt"

echo "--- installed programs, run from another folder"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
for program in vizmora-panel xmrender xmplay; do
  dynamic=$(readelf -d "$prefix/bin/$program")
  ! grep -Eq 'R(UN)?PATH' <<<"$dynamic" || fail "$program looks for libraries in a folder of the build"
  out=$(env -u DISPLAY "$prefix/bin/$program" --version) || fail "$program --version failed"
  grep -qF "$version" <<<"$out" || fail "$program --version says '$out', not $version"
  echo "$program --version: $out"
done

# The window of the installed panel shows the icon, and its class is the one the desktop
# entry names, so the taskbar groups it under the entry's name and icon.
SDL_AUDIODRIVER=dummy "$prefix/bin/vizmora-panel" /h &
pid=$!
window=$(wait_window "Watch my YouTube tutorials for help!") || fail "no tutorials window"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$id.desktop")
class=$(xprop -id "$window" WM_CLASS)
grep -qF "\"$wm_class\"" <<<"$class" || fail "window $class, not StartupWMClass=$wm_class"
icons=$(xprop -len 99999999 -id "$window" -notype _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)')
for size in 48 256; do
  grep -qF "Icon ($size x $size)" <<<"$icons" || fail "the window's icon lacks $size px: $icons"
done
"$WM_CLOSE" "$window"
wait_exit "$pid"
[ "$EXIT_STATUS" = 0 ] || fail "the installed panel ended with $EXIT_STATUS"
pid=""

echo "--- desktop entries and metainfo"
for entry in "$prefix"/share/applications/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "$out"
  [ -z "$out" ] || fail "desktop-file-validate $(basename "$entry"): $out"
done
grep -qx 'MimeType=audio/x-xm;' "$prefix/share/applications/org.vizmora.xmplay.desktop" ||
  fail "xmplay's entry does not take XM songs"
grep -qx 'Exec=xmplay %F' "$prefix/share/applications/org.vizmora.xmplay.desktop" ||
  fail "xmplay's entry does not take every chosen song at once"
grep -qx 'Terminal=true' "$prefix/share/applications/org.vizmora.xmplay.desktop" ||
  fail "xmplay's entry does not ask for a terminal"
for metainfo in "$prefix"/share/metainfo/*.xml; do
  out=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
    fail "appstreamcli validate $(basename "$metainfo"): $out"
  ! grep -Eq '^\s*[EWIP]:' <<<"$out" || fail "appstreamcli validate $(basename "$metainfo"): $out"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$(basename "$metainfo")'s release is not $version"
  grep -qx '  <project_license>MIT</project_license>' "$metainfo" ||
    fail "$(basename "$metainfo") names no project licence"
done
grep -qF '<mediatype>audio/x-xm</mediatype>' "$prefix/share/metainfo/$tools_id.metainfo.xml" ||
  fail "the song tools' metainfo does not say they take XM songs"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
shots=$(grep -c '<screenshot[ >]' "$metainfo")
[ "$shots" = "$(find "$VZ_SOURCE_DIR/docs/screenshots" -name '*.png' | wc -l)" ] ||
  fail "$shots screenshot entries for the pictures of docs/screenshots"

echo "--- manual pages"
for program in vizmora-panel xmrender xmplay; do
  page="$prefix/share/man/man1/$program.1.gz"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") ||
    fail "man $program failed"
  [ ! -s "$work/man.err" ] || fail "man $program: $(cat "$work/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<<"$text" || fail "man $program has no $section section"
  done
  grep -qF "$version" <<<"$text" || fail "man $program does not name version $version"
  # Every long option --help names is explained.
  for option in $("$prefix/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || fail "man $program does not explain $option"
  done
done

echo "--- Debian package"
cpack -G DEB --config "$VZ_BIN_DIR/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(echo "$work"/deb/*.deb)
[ -f "$deb" ] || fail "cpack made no .deb"
echo "$(basename "$deb"):"
dpkg-deb -c "$deb" | awk '{print $6}'
for field in Package Version Maintainer Depends Recommends; do
  echo "$field: $(dpkg-deb -f "$deb" "$field")"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libsdl2-2.0-0 libqrencode4 libpci3 xdg-utils; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library"
done
grep -q '\bqt6-wayland\b' <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-wayland"
# What cmake --install gives, and the copyright file and changelog of a Debian package.
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort) \
  <(printf '%s\n' "$installed" share/doc/vizmora-panel/changelog.gz \
    share/doc/vizmora-panel/copyright | sort) ||
  fail "the package's files differ from those of cmake --install"
if command -v lintian >/dev/null; then
  out=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges') || true
  ! grep -q '^[EW]:' <<<"$out" || fail "lintian: $out"
  echo "lintian: no error, no warning"
fi

echo "--- configuring without the test frameworks"
cmake -S "$VZ_SOURCE_DIR" -B "$work/notest" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/notest.log" 2>&1 ||
  fail "configuring with BUILD_TESTING=OFF failed: $(tail -n 20 "$work/notest.log")"
! grep -Eq '^(Qt6Test_DIR|ZBAR_[A-Z_]*):' "$work/notest/CMakeCache.txt" ||
  fail "BUILD_TESTING=OFF still looks for Qt Test or zbar"
ctest --test-dir "$work/notest" -N | grep -qx 'Total Tests: 0' || fail "BUILD_TESTING=OFF defines tests"
echo "configured without GoogleTest, Qt Test and zbar; no tests defined"
