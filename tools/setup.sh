#!/usr/bin/env bash
# Prepares this machine for building and running Brimvale.
#
#   tools/setup.sh            install the Debian packages that are missing
#   tools/setup.sh --prefix   create the project's Wine prefix (<repo>/.wine)
#   tools/setup.sh --all      both
#
# Sourcing the file only defines the functions; messages go to stderr so a
# caller's stdout stays clean (test discovery reads it).

brimvale_repo=$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
brimvale_prefix=${BRIMVALE_WINEPREFIX:-$brimvale_repo/.wine}
# Bump the suffix when the prefix set-up below changes: prefixes are remade.
brimvale_prefix_stamp_name=.brimvale-prefix-2
brimvale_dll_overrides="mscoree,mshtml=;winemenubuilder.exe=d"

brimvale_packages=(cmake make mingw-w64 wine wine64 xvfb xauth wabt nodejs npm
  mupdf-tools fonts-liberation fonts-wqy-microhei fonts-wine googletest git libboost1.81-dev python3 openssl)

brimvale_say() { printf '%s\n' "setup: $*" >&2; }

# Runs a command as root: directly when we are root, else through sudo.
brimvale_as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo -- "$@"
  else
    brimvale_say "need root (or sudo) to run: $*"
    return 1
  fi
}

# Prints the packages of brimvale_packages that are not installed.
brimvale_missing_packages() {
  local p status
  for p in "${brimvale_packages[@]}"; do
    case $p in
      # NodeSource's nodejs carries npm and conflicts with Debian's npm.
      npm) command -v npm >/dev/null 2>&1 && continue ;;
      nodejs) command -v node >/dev/null 2>&1 && continue ;;
      googletest) [[ -f /usr/src/googletest/CMakeLists.txt ]] || { echo "$p"; continue; } ;;
    esac
    status=$(dpkg -s "$p" 2>/dev/null) || status=
    [[ $status == *"Status: install ok installed"* ]] || echo "$p"
  done
}

# Installs what is missing; does no apt work when nothing is.
brimvale_install_packages() {
  local missing
  missing=$(brimvale_missing_packages | tr '\n' ' ')
  missing=${missing% }
  if [[ -z $missing ]]; then
    return 0
  fi
  brimvale_say "installing: $missing"
  # shellcheck disable=SC2086
  if ! brimvale_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null >&2 ||
    ! brimvale_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
      --no-install-recommends $missing </dev/null >&2; then
    brimvale_say "package installation failed"
    return 1
  fi
  missing=$(brimvale_missing_packages | tr '\n' ' ')
  if [[ -n ${missing% } ]]; then
    brimvale_say "still missing after apt-get: ${missing% }"
    return 1
  fi
}

# The Wine loader that runs 64-bit programs. Debian's /usr/bin/wine is a
# shell wrapper around /usr/lib/wine/wine64 (or wine32 when installed).
brimvale_wine_loader() {
  if [[ -x /usr/lib/wine/wine64 ]]; then
    echo /usr/lib/wine/wine64
  else
    command -v wine64 2>/dev/null || command -v wine 2>/dev/null
  fi
}

# True when a wineserver runs for the prefix (Debian's Wine names its socket
# folder in <prefix>/wineserver).
brimvale_server_running() {
  local tag='' socket
  [[ -r $brimvale_prefix/wineserver ]] && read -r tag <"$brimvale_prefix/wineserver"
  [[ -n $tag ]] || return 1
  socket=("${TMPDIR:-/tmp}/$tag"/server-*/socket)
  [[ -S ${socket[0]} ]]
}

brimvale_wine_env() {
  export WINEPREFIX=$brimvale_prefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES=$brimvale_dll_overrides
  local loader
  loader=$(brimvale_wine_loader) || return 1
  [[ $loader == */wine64 ]] && export WINELOADER=$loader
  brimvale_wine=$loader
  # Debian's Wine has no preloader: its loader sits at a fixed address and the
  # kernel's random heap placement lands on the page Wine must map at
  # 0x7ffe0000 about once in 2,000 starts ("failed to map the shared user
  # data", exit code 1). Programs started as "${brimvale_wine_fixed[@]}"
  # "$brimvale_wine" ... get a fixed address layout where the system allows it.
  brimvale_wine_fixed=()
  if setarch -R true 2>/dev/null; then
    # shellcheck disable=SC2034 # used by the scripts that source this file
    brimvale_wine_fixed=(setarch -R)
  fi
}

# Creates the project's prefix once: a stamp file inside it marks it done.
# Concurrent callers wait on a lock; a half-made prefix is made again.
brimvale_make_prefix() {
  local stamp=$brimvale_prefix/$brimvale_prefix_stamp_name
  [[ -f $stamp ]] && return 0
  mkdir -p -- "$brimvale_prefix" || return 1
  (
    flock 9 || exit 1
    [[ -f $stamp ]] && exit 0
    brimvale_wine_env || { brimvale_say "wine is not installed"; exit 1; }
    unset DISPLAY WAYLAND_DISPLAY
    local log=$brimvale_prefix/.brimvale-setup.log
    brimvale_say "creating the Wine prefix $brimvale_prefix"
    # Only a prefix this script started may be wiped.
    local other
    other=$(find "$brimvale_prefix" -mindepth 1 -maxdepth 1 ! -name .brimvale-setup.lock -print -quit)
    if [[ ! -f $log && -n $other ]]; then
      brimvale_say "$brimvale_prefix exists and was not made by this script; not touching it"
      exit 1
    fi
    : >"$log"
    wineserver -k >/dev/null 2>&1
    find "$brimvale_prefix" -mindepth 1 -maxdepth 1 \
      ! -name .brimvale-setup.lock ! -name .brimvale-setup.log -exec rm -rf -- {} +
    if ! "$brimvale_wine" wineboot -i >"$log" 2>&1 </dev/null || ! wineserver -w; then
      brimvale_say "wineboot failed; its output:"
      cat -- "$log" >&2
      exit 1
    fi

    # Shell folders (Desktop, Documents, ...) come as links into the Linux
    # home: make them folders of the prefix.
    local link
    while IFS= read -r -d '' link; do
      rm -f -- "$link" && mkdir -p -- "$link" || exit 1
    done < <(find "$brimvale_prefix/drive_c/users" -type l -print0)

    # Programs that list the Windows fonts folder find the Liberation faces
    # and a face with CJK glyphs.
    local fonts=$brimvale_prefix/drive_c/windows/Fonts f
    mkdir -p -- "$fonts"
    for f in /usr/share/fonts/truetype/liberation/*.ttf /usr/share/fonts/truetype/wqy/*.ttc; do
      [[ -f $f ]] && cp -f -- "$f" "$fonts/"
    done

    local reg=$brimvale_prefix/drive_c/brimvale-setup.reg
    printf '%s\r\n' 'REGEDIT4' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
      '"Arial"="Liberation Sans"' \
      '"Times New Roman"="Liberation Serif"' \
      '"Courier New"="Liberation Mono"' \
      '"Segoe UI"="Liberation Sans"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\DllOverrides]' \
      '"winemenubuilder.exe"=""' \
      '"mscoree"=""' \
      '"mshtml"=""' '' >"$reg"
    if ! "$brimvale_wine" regedit /S 'C:\brimvale-setup.reg' >>"$log" 2>&1 </dev/null; then
      brimvale_say "regedit failed; its output:"
      cat -- "$log" >&2
      exit 1
    fi
    rm -f -- "$reg"
    wineserver -w

    # The replacements must read back from a fresh server.
    local q
    q=$("$brimvale_wine" reg query 'HKCU\Software\Wine\Fonts\Replacements' 2>>"$log" </dev/null)
    wineserver -w
    for f in "Arial:Liberation Sans" "Times New Roman:Liberation Serif" \
      "Courier New:Liberation Mono" "Segoe UI:Liberation Sans"; do
      if ! grep -q "${f%%:*}[[:space:]]*REG_SZ[[:space:]]*${f#*:}" <<<"$q"; then
        brimvale_say "font replacement ${f%%:*} -> ${f#*:} did not take effect:"
        printf '%s\n' "$q" >&2
        exit 1
      fi
    done

    date -u +%FT%TZ >"$stamp"
    brimvale_say "Wine prefix ready"
  ) 9>"$brimvale_prefix/.brimvale-setup.lock"
}

# Configures <repo>/build for the mingw toolchain and builds everything.
brimvale_build() {
  local build=$brimvale_repo/build
  cmake -S "$brimvale_repo" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$brimvale_repo/cmake/mingw-w64-toolchain.cmake" &&
    cmake --build "$build" -j"$(nproc)"
}

# Starts Xvfb on the first free display from :90 (BRIMVALE_FIRST_DISPLAY)
# up, waits for its socket, exports DISPLAY and sets brimvale_xvfb_pid.
# Each call starts one more; brimvale_stop_xvfb stops them all.
brimvale_xvfb_pids=()
brimvale_start_xvfb() {
  local n pid i log
  log=$(mktemp "${TMPDIR:-/tmp}/brimvale-xvfb.XXXXXX") || return 1
  for ((n = ${BRIMVALE_FIRST_DISPLAY:-90}; n < 200; n++)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null >"$log" 2>&1 &
    pid=$!
    for ((i = 0; i < 200; i++)); do
      if [[ -S /tmp/.X11-unix/X$n ]] && kill -0 "$pid" 2>/dev/null; then
        export DISPLAY=:$n
        # shellcheck disable=SC2034 # the last one, for callers
        brimvale_xvfb_pid=$pid
        brimvale_xvfb_pids+=("$pid")
        rm -f -- "$log"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    # Lost a race for this display, or the server would not start.
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  brimvale_say "could not start Xvfb; its last output:"
  cat -- "$log" >&2
  rm -f -- "$log"
  return 1
}

brimvale_stop_xvfb() {
  local pid
  for pid in "${brimvale_xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  brimvale_xvfb_pids=()
  # shellcheck disable=SC2034
  brimvale_xvfb_pid=
  return 0
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -uo pipefail
  case ${1:-} in
    "") brimvale_install_packages ;;
    --prefix) brimvale_make_prefix ;;
    --all) brimvale_install_packages && brimvale_make_prefix ;;
    *)
      echo "usage: $0 [--prefix|--all]" >&2
      exit 2
      ;;
  esac
fi
