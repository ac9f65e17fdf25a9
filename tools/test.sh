#!/usr/bin/env bash
# Builds Brimvale and runs every test under Wine on a private X display.
# Exit code: 0 when every test passed (a test that starts processes may
# pass when it is run again), else non-zero.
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
build=$repo/build
failed_log=$build/Testing/Temporary/LastTestsFailed.log
rm -f -- "$failed_log"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 600
status=$?
[[ $status -eq 0 ]] && exit 0
# Every later ctest call writes LastTest.log anew: keep this run's.
test_log=$build/Testing/Temporary/FirstRun.log
cp -f -- "$build/Testing/Temporary/LastTest.log" "$test_log" 2>/dev/null || test_log=

# Under load Wine now and then fails to start a process at all, so a test
# that starts processes of its own (label starts-processes) is run once
# more when it failed; a real fault fails both times. Any other failure
# of a test stands: a fault that shows only sometimes is a fault.
[[ -f $failed_log ]] || exit "$status"
mapfile -t failed <"$failed_log"
declare -A may_retry=()
while read -r number; do
  may_retry[$number]=1
done < <(ctest --test-dir "$build" -N -L starts-processes 2>/dev/null |
  sed -n 's/^ *Test *#\([0-9][0-9]*\):.*/\1/p')

# The same holds for a test whose program never reached its test (Wine did
# not start it) or passed and then did not end (Wine's process exit): its
# output in the log shows no test run, or a passed one.
wine_failed() {
  [[ -n $test_log && -f $test_log ]] || return 1
  awk -v n="$1" '
    $0 ~ "^" n "/[0-9]+ Testing: " { inside = 1; ran = 0; passed = 0; next }
    inside && /^\[ RUN      \]/ { ran = 1 }
    inside && /^\[  PASSED  \]/ { passed = 1 }
    inside && /^\[  FAILED  \]/ { failed = 1 }
    inside && / end time: / { inside = 0; found = 1 }
    END { exit !(found && !failed && (!ran || passed)) }' "$test_log"
}

status=0
retries=()
for entry in "${failed[@]}"; do
  number=${entry%%:*}
  if [[ $number =~ ^[0-9]+$ ]] && { [[ -n ${may_retry[$number]:-} ]] || wine_failed "$number"; }; then
    retries+=("$entry")
  else
    echo "test: failed: ${entry#*:}" >&2
    status=1
  fi
done
for entry in "${retries[@]}"; do
  number=${entry%%:*}
  echo "test: retrying ${entry#*:}: it starts processes under Wine, or Wine did not run it" >&2
  if ctest --test-dir "$build" --output-on-failure --timeout 600 -I "$number,$number"; then
    echo "test: passed on retry: ${entry#*:}" >&2
  else
    echo "test: failed again: ${entry#*:}" >&2
    status=1
  fi
done
exit "$status"
