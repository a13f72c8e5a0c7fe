#!/usr/bin/env bash
# scripts/deps against a package database it is told about, through stand-ins for
# dpkg-query, apt-get and sudo on PATH: which packages it installs, which it only has
# configured, that it waits for the package lock, and that it fails when apt-get leaves a
# package unconfigured. Needs VZ_SOURCE_DIR.
#
# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/state"

# A package's state is the content of state/NAME; "installed" when there is none.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
name="${*: -1}"
if [ -f "$VZ_STATE/$name" ]; then cat "$VZ_STATE/$name"; else printf installed; fi
STUB
# apt-get logs its arguments; an install makes its packages installed unless told to fail.
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$VZ_LOG"
[ -z "${VZ_APT_FAILS:-}" ] || exit 100
if [[ " $* " == *" install "* ]]; then
  for a in "$@"; do [[ "$a" == -* || "$a" == install || "$a" == *=* ]] || rm -f "$VZ_STATE/$a"; done
fi
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
# check NAME EXPECTED_STATUS "PACKAGE=STATE ..." "LOG LINE PATTERN ..." [VZ_APT_FAILS]
check() {
  local name="$1" want="$2" states="$3" patterns="$4" fails="${5:-}" status=0 entry
  rm -f "$work/state/"* "$work/log"
  touch "$work/log"
  for entry in $states; do printf '%s' "${entry#*=}" >"$work/state/${entry%%=*}"; done
  PATH="$work/bin:$PATH" VZ_STATE="$work/state" VZ_LOG="$work/log" VZ_APT_FAILS="$fails" \
    "$VZ_SOURCE_DIR/scripts/deps" build >"$work/out" 2>&1 || status=$?
  local ok=1
  [ "$status" = "$want" ] || ok=0
  local pattern
  while IFS= read -r pattern; do
    [ -z "$pattern" ] && continue
    if [ "${pattern:0:1}" = '!' ]; then
      ! grep -qE -- "${pattern:1}" "$work/log" || ok=0
    else
      grep -qE -- "$pattern" "$work/log" || ok=0
    fi
  done <<<"$patterns"
  if [ "$ok" = 1 ]; then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name (status $status, expected $want)"
    sed 's/^/  log: /' "$work/log"
    sed 's/^/  out: /' "$work/out"
  fi
}

lock='-o DPkg::Lock::Timeout=[0-9]+'
check "everything installed: apt-get is not run" 0 "" '!apt-get'
check "a package not installed is installed, waiting for the lock" 0 "cmake=not-installed" \
  "apt-get -q $lock update
apt-get -q $lock install -y --no-install-recommends cmake\$"
check "a package whose configuration files only are left is installed" 0 "xclip=config-files" \
  "install -y --no-install-recommends xclip\$"
check "a half-configured package is configured, not fetched again" 0 "cmake=half-configured" \
  "apt-get -q $lock install -y --no-install-recommends cmake\$
!update"
check "an unpacked one too, beside one to install" 0 "git=unpacked xvfb=not-installed" \
  "install -y --no-install-recommends xvfb git\$"
check "a package apt-get leaves unconfigured fails the run" 1 "cmake=half-configured" \
  "install" fails
grep -q "cmake (half-configured)" "$work/out" || {
  failures=$((failures + 1)); echo "FAILED: the failure does not name the package and its state"; }

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
