# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT

# Shared helpers of the end-to-end scripts. Expects VZ_BIN_DIR (the build folder) and a
# running X display.
PANEL="$VZ_BIN_DIR/app/vizmora-panel"
WM_CLOSE="$VZ_BIN_DIR/tests/e2e/wm-close"

# The programs under test run without a session bus, on purpose. Whether the machine has
# one, or a launcher that starts one for any X client that asks (X11 autolaunch), depends on
# optional packages; a bus daemon started that way would outlive the program and keep
# strace -f waiting. An address with nothing behind it makes every connection fail at once.
# A script that reads the programs over the accessibility bus calls own_session_bus "$@"
# right after sourcing this file instead: it runs again on a session bus of its own, which
# ends with it, and keeps that bus's address.
if [ -z "${VZ_OWN_BUS:-}" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/vizmora-e2e-has-no-session-bus"
fi
own_session_bus() {
  [ -n "${VZ_OWN_BUS:-}" ] || exec env VZ_OWN_BUS=1 dbus-run-session -- bash "$0" "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_window TITLE [SECONDS]: prints the id of the visible window with exactly that title.
wait_window() {
  local title="$1" limit="${2:-20}" id
  for _ in $(seq $((limit * 10))); do
    id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$title" | sed 's/[][\.*^$()+?{}|]/\\&/g')\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_exit PID [SECONDS]: waits for the child process and sets EXIT_STATUS to its exit
# status, or to "timeout" (after killing it). Call it without $(...): only the shell that
# started the process can collect its status.
wait_exit() {
  local pid="$1" limit="${2:-10}"
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; EXIT_STATUS=$?; return 0
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  EXIT_STATUS="timeout"
}

# enter_temp_dir: moves into a new temporary folder (as $work). On exit the folder is
# removed and the panel started as $pid, if any, is killed.
enter_temp_dir() {
  work=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  cd "$work" || exit 1
}
