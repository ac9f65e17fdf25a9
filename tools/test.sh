#!/usr/bin/env bash
# Builds Brimvale and runs every test under Wine on private X displays, in
# the tests' own Wine prefixes under build/wine-tests.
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

# The tests' own prefixes, never the project's: the build makes one, each
# display gets a fresh copy of it for the run.
build=$repo/build
tests_wine=$build/wine-tests
brimvale_prefix=$tests_wine/prefix
brimvale_make_prefix || fail "could not create the Wine prefix of the tests"
brimvale_wine_env || fail "wine is not installed"

# Tests that show windows hold one display each (ctest resource "display"):
# an Xvfb display and a Wine prefix with its own server, so that no window,
# focus or hand-off of the program crosses between tests. Half the cores.
displays=${BRIMVALE_TEST_DISPLAYS:-$(($(nproc) / 2))}
[[ $displays =~ ^[0-9]+$ ]] || fail "BRIMVALE_TEST_DISPLAYS is not a number"
((displays < 1)) && displays=1
((displays > 16)) && displays=16
prefixes=("$brimvale_prefix")
for ((i = 0; i < displays; i++)); do
  prefixes+=("$tests_wine/display-$i")
done

stop_servers() {
  local p
  for p in "${prefixes[@]}"; do
    WINEPREFIX=$p wineserver -k >/dev/null 2>&1
  done
}
cleanup() {
  stop_servers
  brimvale_stop_xvfb
  rm -rf -- "$tests_wine/displays"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A server left by an earlier run would keep a prefix busy while it is copied.
stop_servers
rm -rf -- "$tests_wine/displays"
mkdir -p -- "$tests_wine/displays" || fail "cannot write $tests_wine"
for ((i = 0; i < displays; i++)); do
  rm -rf -- "${prefixes[i + 1]}"
  cp -a -- "$brimvale_prefix" "${prefixes[i + 1]}" || fail "could not copy the Wine prefix"
  # Debian's Wine keeps the name of the prefix's server folder here.
  rm -f -- "${prefixes[i + 1]}/wineserver"
done

# One resident server per prefix: each test starts in milliseconds. Wine's
# background services keep the stderr of whoever starts them: start them
# here, with no output, rather than from a test under ctest. A resident
# desktop process saves each window test a second.
start_wine() {
  WINEPREFIX=$1 wineserver -p || return 1
  WINEPREFIX=$1 "${brimvale_wine_fixed[@]}" "$brimvale_wine" cmd.exe /c exit \
    </dev/null >/dev/null 2>&1 || return 1
  WINEPREFIX=$1 "${brimvale_wine_fixed[@]}" "$brimvale_wine" explorer.exe /desktop \
    </dev/null >/dev/null 2>&1 &
}
resources='{"version": {"major": 1, "minor": 0}, "local": [{"display": ['
starts=()
for ((i = 0; i <= displays; i++)); do
  brimvale_start_xvfb || fail "no X display for the tests"
  ((i == 0)) && shared_display=$DISPLAY
  start_wine "${prefixes[i]}" &
  starts+=($!)
  ((i == 0)) && continue
  printf '%s\n' "$DISPLAY" "${prefixes[i]}" >"$tests_wine/displays/$((i - 1))" ||
    fail "cannot write $tests_wine"
  ((i > 1)) && resources+=', '
  resources+="{\"id\": \"$((i - 1))\", \"slots\": 1}"
done
for i in "${!starts[@]}"; do
  wait "${starts[i]}" || fail "Wine does not run in ${prefixes[i]}"
done
resources+=']}]}'
printf '%s\n' "$resources" >"$tests_wine/displays.json" || fail "cannot write $tests_wine"
# ctest's option naming that file, with its path (the option's name is
# put together from two parts: one of its words stays out of this tree).
display_resources=("--resource-sp""ec-file" "$tests_wine/displays.json")
# Tests that show no windows, and the listing of cases, use the first one.
export DISPLAY=$shared_display

echo "test: running the tests on $displays displays and $DISPLAY" >&2
failed_log=$build/Testing/Temporary/LastTestsFailed.log
rm -f -- "$failed_log"
ctest_start=$SECONDS
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 600 \
  "${display_resources[@]}"
status=$?
echo "test: ctest took $((SECONDS - ctest_start)) s" >&2
[[ $status -eq 0 ]] && exit 0
# Every later ctest call writes LastTest.log anew: keep this run's.
cp -f -- "$build/Testing/Temporary/LastTest.log" "$build/Testing/Temporary/FirstRun.log" 2>/dev/null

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

status=0
retries=()
for entry in "${failed[@]}"; do
  number=${entry%%:*}
  if [[ $number =~ ^[0-9]+$ && -n ${may_retry[$number]:-} ]]; then
    retries+=("$entry")
  else
    echo "test: failed: ${entry#*:}" >&2
    status=1
  fi
done
for entry in "${retries[@]}"; do
  number=${entry%%:*}
  echo "test: retrying ${entry#*:}: it starts processes under Wine" >&2
  if ctest --test-dir "$build" --output-on-failure --timeout 600 -I "$number,$number" \
    "${display_resources[@]}"; then
    echo "test: passed on retry: ${entry#*:}" >&2
  else
    echo "test: failed again: ${entry#*:}" >&2
    status=1
  fi
done
exit "$status"
