#!/usr/bin/env bash
# tools/run.sh [FILE.pdf]: installs what is missing, builds, and opens
# Brimvale under Wine with FILE.pdf (samples/sample.pdf when none is given).
# Uses $DISPLAY when it answers, else a private Xvfb.
set -uo pipefail

caller_dir=$PWD
repo=$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd) || exit 1
# shellcheck source=tools/setup.sh
source "$repo/tools/setup.sh"

fail() {
  echo "run: $*" >&2
  exit 1
}

if [[ $# -gt 1 ]]; then
  echo "usage: $0 [FILE.pdf]" >&2
  exit 2
fi
pdf=${1:-$repo/samples/sample.pdf}
[[ $pdf == /* ]] || pdf=$caller_dir/$pdf
[[ -f $pdf ]] || fail "no such file: $pdf"
pdf=$(realpath -- "$pdf") || fail "cannot resolve $pdf"

# True when DISPLAY names an X server that accepts connections.
display_answers() {
  local d=${DISPLAY:-} host num
  [[ -n $d ]] || return 1
  host=${d%%:*}
  num=${d#*:}
  num=${num%%.*}
  [[ $num =~ ^[0-9]+$ ]] || return 1
  if [[ -z $host || $host == unix ]]; then
    [[ -S /tmp/.X11-unix/X$num ]]
  else
    (exec 3<>"/dev/tcp/$host/$((6000 + num))") 2>/dev/null
  fi
}

brimvale_install_packages || fail "could not install the packages the build needs"
brimvale_build || fail "build failed"
brimvale_make_prefix || fail "could not create the Wine prefix"

trap brimvale_stop_xvfb EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
if ! display_answers; then
  brimvale_start_xvfb || fail "no X display"
  echo "run: no usable DISPLAY; running on a virtual display ($DISPLAY), nothing will be visible" >&2
fi

bin=$repo/build/bin
winepdf=$("$repo/tools/wine-run" winepath.exe -w "$pdf" </dev/null 2>/dev/null) ||
  fail "winepath could not convert $pdf"
winepdf=${winepdf%$'\r'}
if [[ -f $bin/brimvale.exe ]]; then
  "$repo/tools/wine-run" "$bin/brimvale.exe" "$winepdf"
elif [[ -f $bin/brimvale-bench.exe ]]; then
  echo "run: the main window is not built; running the benchmark on $pdf" >&2
  "$repo/tools/wine-run" "$bin/brimvale-bench.exe" "$winepdf"
else
  fail "neither $bin/brimvale.exe nor $bin/brimvale-bench.exe was built"
fi
