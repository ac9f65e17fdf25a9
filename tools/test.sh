#!/usr/bin/env bash
# Builds Brimvale and runs every test under Wine on a private X display.
# Exit code: ctest's (or the failing step's).
set -uo pipefail

repo=$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd) || exit 1
# shellcheck source=tools/setup.sh
source "$repo/tools/setup.sh"

fail() {
  echo "test: $*" >&2
  exit 1
}

brimvale_install_packages || fail "could not install the packages the build needs"
brimvale_build || fail "build failed"
brimvale_make_prefix || fail "could not create the Wine prefix"
brimvale_wine_env || fail "wine is not installed"

server_started=
cleanup() {
  if [[ -n $server_started ]]; then
    wineserver -k >/dev/null 2>&1
  fi
  brimvale_stop_xvfb
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

brimvale_start_xvfb || fail "no X display for the tests"

# One resident server for the whole run: each test starts in milliseconds.
# A server already running for the prefix is used as it is, and left running.
if wineserver -p 2>/dev/null; then
  server_started=1
elif ! brimvale_server_running; then
  fail "could not start wineserver"
fi
# Wine's background services keep the stderr of whoever starts them: start
# them here, with no output, rather than from a test under ctest.
"$brimvale_wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || fail "wine does not run"
# A resident desktop process saves each window test a second. It lives until
# the server is stopped, so only with a server of our own.
if [[ -n $server_started ]]; then
  "$brimvale_wine" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
fi

echo "test: running the tests on display $DISPLAY" >&2
# A test that fails is run once more: under load Wine now and then fails
# to start a process at all. A real fault fails both times.
ctest --test-dir "$repo/build" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 600 \
  --repeat until-pass:2
