#!/usr/bin/env bash
# The cost of an idle panel: starts it (no argument: the settings window, or the argument
# given) in a fresh folder, leaves it untouched for 10 s and prints the time it spent on
# the CPU as a share of one core. Needs a display: run it under xvfb-run.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [ARGUMENT]
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
panel="${1:-$root/build}/app/vizmora-panel"
work=$(mktemp -d)
cd "$work"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$panel" ${2:+"$2"} 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
sleep 3  # past start-up
# Nanoseconds on the CPU of all the process's threads.
on_cpu() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
before=$(on_cpu)
sleep 10
after=$(on_cpu)
awk -v ns=$((after - before)) 'BEGIN { printf "idle: %.3f %% of one core (%d us on the CPU in 10 s)\n", ns / 1e8, ns / 1000 }'
