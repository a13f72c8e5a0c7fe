#!/usr/bin/env bash
# What a screen reader hears over the accessibility bus (AT-SPI): every option control is
# named and has its help text as its description; the help links, the Donate links, coins
# and QR codes and the tutorial rows are links or buttons whose Press action does what a
# click does; "Saved!", "not found" and "...was copied" are announced; the windows are
# windows. The panel runs on a session bus of its own with its accessibility always on.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -u
. "$(dirname "$0")/lib.sh"
own_session_bus "$@"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy
enter_temp_dir
read_tree() { /usr/bin/python3 "$VZ_SOURCE_DIR/tests/e2e/read_tree.py" "$@"; }
link() { sed -n "s/.*$1 = \"\\(.*\\)\";/\\1/p" "$VZ_BIN_DIR/generated/links/links.h"; }

# Pages the panel opens land in a file instead of a browser.
mkdir bin
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/opened"\n' "$work" > bin/xdg-open
chmod +x bin/xdg-open
export PATH="$work/bin:$PATH"
opened() {
  for _ in $(seq 30); do grep -qxF -- "$1" opened 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# run_panel ARG...: starts the panel, ends it after the checks.
stop_panel() { kill "$pid" 2>/dev/null; wait_exit "$pid"; pid=""; }

mkdir settings && cd settings || exit 1
"$PANEL" &
pid=$!
read_tree not-found || exit 1
stop_panel

printf '[settings]\nConfigured=2\n' > settings.ini
"$PANEL" &
pid=$!
read_tree settings || exit 1
grep -q "Configured" settings.ini 2>/dev/null && fail "the reset link left settings.ini"
stop_panel
cd .. || exit 1

"$PANEL" /d &
pid=$!
read_tree donate "$(link kPatreonPage)" || exit 1
opened "$(link kPatreonPage)" || fail "pressing the Patreon link opened nothing"
echo "ok: pressing a Donate link opens its page"
stop_panel

rm -f opened
"$PANEL" /h &
pid=$!
read_tree tutorials "$(link kTutorial1Page)" || exit 1
opened "$(link kTutorial1Page)" || fail "pressing the first tutorial row opened nothing"
echo "ok: pressing a tutorial row opens its video"
stop_panel
