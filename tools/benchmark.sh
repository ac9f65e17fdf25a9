#!/usr/bin/env bash
# benchmark.sh FILE.pdf [WIDTH HEIGHT PAGES]
#
# Renders the first PAGES pages of FILE fitted into WIDTH x HEIGHT pixels
# (default 1000 1300 10) with brimvale-bench.exe through Wine, then with
# Debian's mutool, and prints both side by side with the ratio
# engine / mutool. mutool's own per-page times include writing the PNG
# (set BENCH_MUTOOL_FORMAT=pam to leave out most of that); its process times
# are one whole mutool run per page. In the same run it shows each goal
# beside its reference: every page loaded from the file and from memory, a
# zoom step beside the engine alone at the new size, the first and the warm
# render of a page of fonts the document does not embed, the searches of
# --search below, and start-up with and without the update check beside a
# minimal window program, each to its white on screen, and the same with a
# pause in the frame's WM_CREATE as a check (on its own Xvfb display when
# none is set).
#
# benchmark.sh --search [PAGES]
#
# Writes a text PDF of PAGES pages (default 300), searches all of it with the
# program's own whole-document search, first, again and with an option
# toggled, by regular expression, first again after the idle fill of the
# page texts (timed on its own), and by the pathological pattern
# "(x+x+)+y|z" over 20 pages of runs of 20 'x' each followed by a 'z' (with
# the UI thread's longest stall), and extracts its text with mutool in the
# same run.
#
# benchmark.sh --markups [PAGES]
#
# Writes a text PDF of PAGES pages (default 1000) with two highlights a page,
# times writing its Markup Summary (collecting, laying out, saving) and
# mutool reading the same annotations, without and with the text of their
# pages, in the same run; then the same with one page in ten highlighted.
#
# benchmark.sh --stamps
#
# Writes a 12-megapixel JPEG, times importing it as a stamp, then loading
# the library and painting the stamp panel with the Date stamp and 50 user
# stamps of that size (beside loading the Date stamp alone), the resident
# memory per stamp once every stamp was shown, and the bytes two placements
# of that stamp add to a saved PDF; decodes the same JPEG with ImageMagick's
# convert (mutool when convert is not ImageMagick) in the same run; then
# start-up of the program on samples/sample.pdf to its page's white with the
# Date stamp and 50 such stamps imported beside the Date stamp alone (on its
# own Xvfb display when none is set).
#
# benchmark.sh --shelf [PAGES]
#
# Writes a text PDF of PAGES pages (default 300), opens it as a binder
# document, rotates a page and times shelving it (time and peak working
# set) beside a plain save of the same document over its file.
#
# benchmark.sh --placed [PAGES]
#
# Writes a text PDF of PAGES pages (default 200) with ten text-drop records a
# page and the same PDF without them, and opens each in a process of its
# own up to its first rendered page: the times and the peak memory side by
# side.
#
# benchmark.sh --binders
#
# Fills the Binder Library tree with 50 binders of 1000 entries each beside
# one such binder, printing the time and the UI thread's longest stall (on
# its own Xvfb display when none is set).
#
# benchmark.sh --page-ops [PAGES]
#
# Writes a text PDF of PAGES pages (default 400), opens it through the
# program, deletes its middle page and saves it in place as Save Checked
# does, each beside the engine alone doing the same.
#
# benchmark.sh --placed-items [FILE.pdf [COUNT]]
#
# Paints page 1 of FILE (default samples/sample.pdf) fitted into 1000 x 1300
# with COUNT pending placed items (default 50, half stamps, half text drops)
# through the program's own pane painting, beside the same paint without
# them and the engine's render of that page.
#
# benchmark.sh --print [PAGES]
#
# Writes a text PDF of PAGES pages (default 50) and prints it through the
# print engine onto an enhanced-metafile target (dialog, fitting, bands and
# job calls as on a printer) beside mutool draw of the same pages at the
# same pixel size. The plain run shows these figures for 50 pages too.
#
# The build directory is $BRIMVALE_BUILD_DIR, else <repo>/build.
set -uo pipefail

here=$(cd -P -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd -P -- "$here/.." && pwd)
# shellcheck source=tools/setup.sh
source "$repo/tools/setup.sh"
build=${BRIMVALE_BUILD_DIR:-$repo/build}
bench=$build/bin/brimvale-bench.exe
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Wine maps / to drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }
run_bench() { "$repo/tools/wine-run" "$bench" "$@" 2>&1 | tr -d '\r'; }

[[ -f $bench ]] || { echo "not built: $bench" >&2; exit 2; }
command -v mutool >/dev/null || { echo "mutool is not installed (mupdf-tools)" >&2; exit 2; }
out=$(mktemp -d /tmp/brimvale-bench.XXXXXX) || exit 1
cleanup() {
  brimvale_stop_xvfb
  rm -rf -- "$out"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The generated text file: every search beside mutool's text extraction.
search_figures() {
  local pages=$1 file=$out/text.pdf start
  run_bench "$(windows_path "$file")" --make-text-pdf "$pages" >/dev/null || return 1
  echo "search of a generated text file of $pages pages:"
  run_bench "$(windows_path "$file")" --pages 0 --word beacon --regex 'beac\w+' |
    grep -E '^search'
  # A pathological pattern may run away with some matchers: it gets a
  # process of its own and two minutes. On runs of 20 'x' each followed by
  # a 'z' every match costs about 2^20 tries.
  local runs=$out/runs.pdf
  run_bench "$(windows_path "$runs")" --make-runs-pdf 20 >/dev/null || return 1
  timeout 120 "$repo/tools/wine-run" "$bench" "$(windows_path "$runs")" --pages 0 --word z \
    --pathological '(x+x+)+y|z' 2>&1 | tr -d '\r' | grep -E '^search regex, pathological' ||
    echo "search regex, pathological \"(x+x+)+y|z\": not done within 120 s"
  start=$(now_ms)
  mutool draw -q -F txt -o "$out/text.txt" "$file" >/dev/null 2>&1
  echo "reference: mutool text extraction of $pages pages: $(($(now_ms) - start)) ms" \
    "(whole process; goals: first plain search no longer, again under 50 ms, regex within 2 x plain)"
}

# A page of fonts the document does not embed: first render beside warm.
font_figures() {
  local file=$out/fonts.pdf start
  run_bench "$(windows_path "$file")" --make-fonts-pdf >/dev/null || return 1
  run_bench "$(windows_path "$file")" --pages 1 --width "$1" --height "$2" |
    sed -n 's/^render page 1 \(.*\): first \(.*\) ms, warm \(.*\) ms (page load \(.*\) ms)$/non-embedded fonts, page 1 \1: first render \2 ms (page load \4 ms of it), warm \3 ms (goal: first within 1.5 x warm)/p'
  start=$(now_ms)
  mutool draw -q -w "$1" -h "$2" -F png -o "$out/fonts.png" "$file" 1 >/dev/null 2>&1
  echo "reference: mutool draw of that page: $(($(now_ms) - start)) ms (whole process)"
}

# A generated text file with two highlights a page: writing its Markup
# Summary beside mutool reading the same annotations.
markup_figures() {
  local pages=$1 every=${2:-1} file=$out/markups.pdf start
  run_bench "$(windows_path "$file")" --make-markup-pdf "$pages" --marked-every "$every" \
    >/dev/null || return 1
  run_bench "$(windows_path "$file")" --markup-summary | grep -E '^markup summary'
  cat >"$out/annots.js" <<'JS'
var doc = new Document(scriptArgs[0]);
var n = doc.countPages(), count = 0;
for (var i = 0; i < n; ++i) {
  var annots = doc.loadPage(i).getAnnotations();
  for (var j = 0; j < annots.length; ++j) {
    annots[j].getContents();
    annots[j].getQuadPoints();
    ++count;
  }
}
print(count + " annotations");
JS
  start=$(now_ms)
  local read
  read=$(mutool run "$out/annots.js" "$file" 2>&1 | tail -1)
  echo "reference: mutool run reading the annotations of $pages pages ($read): $(($(now_ms) - start)) ms (whole process; goal: the summary within 3 x)"
  # The summary reads the marked text too: the same with the text of every
  # page that has annotations.
  cat >"$out/annots-text.js" <<'JS'
var doc = new Document(scriptArgs[0]);
var n = doc.countPages(), count = 0;
for (var i = 0; i < n; ++i) {
  var page = doc.loadPage(i);
  var annots = page.getAnnotations();
  for (var j = 0; j < annots.length; ++j) {
    annots[j].getContents();
    annots[j].getQuadPoints();
    ++count;
  }
  if (annots.length > 0) page.toStructuredText().search("beacon");
}
print(count + " annotations");
JS
  start=$(now_ms)
  read=$(mutool run "$out/annots-text.js" "$file" 2>&1 | tail -1)
  echo "reference: mutool run reading the annotations and the text of their pages ($read): $(($(now_ms) - start)) ms (whole process)"
}

# A 12-megapixel JPEG imported as a stamp and the panel painted with 51
# stamps, beside decoding the same JPEG.
stamp_figures() {
  local file=$out/scan.jpg start tool startup=$build/bin/brimvale-startup-bench.exe
  [[ -n ${DISPLAY:-} ]] || brimvale_start_xvfb || true
  run_bench "$(windows_path "$file")" --make-stamp-jpeg >/dev/null || return 1
  run_bench "$(windows_path "$file")" --stamps | grep -E '^stamp'
  if convert -version 2>/dev/null | grep -q ImageMagick; then
    tool=convert
    start=$(now_ms)
    convert "$file" ppm:- >/dev/null 2>&1
  else
    tool="mutool draw (convert here is not ImageMagick)"
    start=$(now_ms)
    mutool draw -q -o "$out/scan.pnm" "$file" >/dev/null 2>&1
  fi
  echo "reference: $tool decoding that JPEG: $(($(now_ms) - start)) ms (whole process)"
  if [[ -f $startup && -n ${DISPLAY:-} ]]; then
    "$repo/tools/wine-run" "$startup" --stamps "$(windows_path "$file")" \
      "$(windows_path "$repo/samples/sample.pdf")" 2>&1 | tr -d '\r'
  fi
}

if [[ ${1:-} == --stamps ]]; then
  stamp_figures
  exit
fi

# A generated text file printed onto a metafile beside mutool drawing the
# same pages at the same size.
print_figures() {
  local pages=$1 file=$out/print.pdf line size start
  [[ -n ${DISPLAY:-} ]] || brimvale_start_xvfb || true
  run_bench "$(windows_path "$file")" --make-text-pdf "$pages" >/dev/null || return 1
  line=$(run_bench "$(windows_path "$file")" --print | grep -E '^print ')
  echo "$line"
  size=$(sed -n 's/.*, \([0-9]*x[0-9]*\) px a page.*/\1/p' <<<"$line")
  [[ -n $size ]] || return 1
  start=$(now_ms)
  mutool draw -q -w "${size%x*}" -h "${size#*x}" -F pam -o "$out/print-%d.pam" "$file" \
    "1-$pages" >/dev/null 2>&1
  echo "reference: mutool draw of the $pages pages at $size: $(($(now_ms) - start)) ms" \
    "(whole process, raw images written)"
  rm -f -- "$out"/print-*.pam
}

if [[ ${1:-} == --print ]]; then
  print_figures "${2:-50}"
  exit
fi

# A generated text file shelved beside a plain save of it.
shelf_figures() {
  local pages=$1 file=$out/shelf.pdf
  run_bench "$(windows_path "$file")" --shelf "$pages"
}

if [[ ${1:-} == --shelf ]]; then
  shelf_figures "${2:-300}"
  exit
fi

# Opening a document with text-drop records beside the same without.
placed_figures() {
  local pages=$1 with=$out/placed.pdf without=$out/plain.pdf
  run_bench "$(windows_path "$with")" --make-placed-pdf "$pages" --per-page 10 >/dev/null || return 1
  run_bench "$(windows_path "$without")" --make-placed-pdf "$pages" --per-page 0 >/dev/null ||
    return 1
  run_bench "$(windows_path "$with")" --open-placed | grep -E '^open with'
  run_bench "$(windows_path "$without")" --open-placed | grep -E '^open with' |
    sed 's/^/reference: /'
}

# Delete Page and the in-place save of a long document beside the engine.
page_ops_figures() {
  run_bench "$(windows_path "$out/ops.pdf")" --page-ops "$1" | grep -E '^page ops'
}

if [[ ${1:-} == --page-ops ]]; then
  page_ops_figures "${2:-400}"
  exit
fi

if [[ ${1:-} == --placed ]]; then
  placed_figures "${2:-200}"
  exit
fi

if [[ ${1:-} == --binders ]]; then
  if [[ -z ${DISPLAY:-} ]]; then
    brimvale_start_xvfb || exit 1
  fi
  run_bench --binder-tree | grep -E '^binder tree'
  exit
fi

# Painting a page with pending placed items beside the engine's render.
placed_item_figures() {
  local file
  file=$(realpath -- "$1") || return 1
  [[ -n ${DISPLAY:-} ]] || brimvale_start_xvfb || true
  run_bench "$(windows_path "$file")" --placed-items "$2" --width 1000 --height 1300 |
    grep -E '^placed items'
}

if [[ ${1:-} == --placed-items ]]; then
  placed_item_figures "${2:-$repo/samples/sample.pdf}" "${3:-50}"
  exit
fi

if [[ ${1:-} == --markups ]]; then
  markup_figures "${2:-1000}"
  markup_figures "${2:-1000}" 10
  exit
fi

if [[ ${1:-} == --search ]]; then
  search_figures "${2:-300}"
  exit
fi

if [[ $# -ne 1 && $# -ne 4 ]]; then
  echo "usage: $0 FILE.pdf [WIDTH HEIGHT PAGES] | $0 --search [PAGES] | $0 --markups [PAGES] |" \
    "$0 --stamps | $0 --shelf [PAGES] | $0 --placed [PAGES] | $0 --binders |" \
    "$0 --page-ops [PAGES] |" \
    "$0 --placed-items [FILE.pdf [COUNT]]" >&2
  exit 2
fi
file=$(realpath -- "$1") || exit 2
width=${2:-1000}
height=${3:-1300}
pages=${4:-10}
format=${BENCH_MUTOOL_FORMAT:-png}

[[ -f $file ]] || { echo "no such file: $1" >&2; exit 2; }
windows_path=$(windows_path "$file")
# The display comes first: Wine's processes of one server keep the display
# the first of them had.
[[ -n ${DISPLAY:-} ]] || brimvale_start_xvfb || true
engine_log=$out/engine.txt
if ! "$repo/tools/wine-run" "$bench" "$windows_path" --width "$width" --height "$height" \
  --pages "$pages" >"$engine_log" 2>&1; then
  echo "brimvale-bench failed:" >&2
  cat -- "$engine_log" >&2
  exit 1
fi
tr -d '\r' <"$engine_log" >"$out/engine.clean"

page_count=$(sed -n 's/^load: .*, \([0-9]*\) pages$/\1/p' "$out/engine.clean")
((pages > page_count)) && pages=$page_count

# mutool in one run, its own per-page times.
start=$(now_ms)
mutool draw -q -st -w "$width" -h "$height" -F "$format" -o "$out/mu-%d.$format" "$file" \
  "1-$pages" >"$out/mutool.txt" 2>&1
mutool_run_ms=$(($(now_ms) - start))

# mutool once per page: whole-process times.
declare -A process_ms
for ((p = 1; p <= pages; p++)); do
  start=$(now_ms)
  mutool draw -q -w "$width" -h "$height" -F "$format" -o "$out/one.$format" "$file" "$p" \
    >/dev/null 2>&1
  process_ms[$p]=$(($(now_ms) - start))
done

grep -E '^(engine start|load|zoom step|search|peak memory)' "$out/engine.clean"
start=$(now_ms)
mutool draw -q -F txt -o "$out/file.txt" "$file" >/dev/null 2>&1
echo "reference: mutool text extraction of the file's $page_count pages: $(($(now_ms) - start)) ms" \
  "(whole process; goal: the first plain search no longer)"
# The first step at a new size beside the engine alone drawing at that size
# for the first time, in a process of its own that first drew the page at
# the fitted size as the program had.
zoom_re='^zoom step ([0-9]+)x([0-9]+) -> ([0-9]+)x([0-9]+): program ([0-9.]+) ms first'
if [[ $(grep -E '^zoom step' "$out/engine.clean") =~ $zoom_re ]]; then
  first=${BASH_REMATCH[5]}
  engine_first=$(run_bench "$windows_path" --engine-first "${BASH_REMATCH[1]}" \
    "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" "${BASH_REMATCH[4]}" |
    sed -n 's/^engine first render at .*: \(.*\) ms$/\1/p')
  echo "zoom step, the first at its size: program $first ms; the engine alone first at that size" \
    "$engine_first ms, ratio $(awk -v a="$first" -v b="$engine_first" \
      'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }') (goal 1.20)"
fi
echo "mutool run of pages 1-$pages: $mutool_run_ms ms in all (output $format)"
echo
awk -v pages="$pages" -v procs="$(for ((p = 1; p <= pages; p++)); do printf '%s ' "${process_ms[$p]}"; done)" '
  FNR == NR {
    # render page 1 1000x1294: first 12.3 ms, warm 4.1 ms
    if ($1 == "render" && $2 == "page" && $5 == "first") {
      page = $3; size[page] = $4; sub(":", "", size[page])
      first[page] = $6; warm[page] = $9
    }
    next
  }
  # page FILE 3 41ms
  $1 == "page" && $NF ~ /ms$/ { t = $NF; sub("ms", "", t); mu[$(NF - 1)] = t }
  END {
    split(procs, proc, " ")
    printf "%-5s %-10s %12s %11s %11s %12s %13s\n", "page", "size", "engine first", "engine warm",
      "mutool page", "mutool proc", "first/mutool"
    for (p = 1; p <= pages; p++) {
      ratio = (mu[p] > 0 && first[p] != "") ? sprintf("%.2f", first[p] / mu[p]) : "-"
      printf "%-5d %-10s %12s %11s %11s %12s %13s\n", p, size[p], first[p], warm[p], mu[p],
        proc[p], ratio
      if (first[p] != "") { tf += first[p]; tw += warm[p] }
      tm += mu[p]; tp += proc[p]
    }
    ratio = tm > 0 ? sprintf("%.2f", tf / tm) : "-"
    printf "%-5s %-10s %12.1f %11.1f %11d %12d %13s\n", "all", "", tf, tw, tm, tp, ratio
  }
' "$out/engine.clean" "$out/mutool.txt"

echo
font_figures "$width" "$height"
echo
search_figures 300
echo
markup_figures 1000
markup_figures 1000 10
echo
stamp_figures
echo
placed_item_figures "$file" 50
echo
print_figures 50
echo
page_ops_figures 400
if [[ -n ${DISPLAY:-} ]]; then
  echo
  run_bench --binder-tree | grep -E '^binder tree'
fi

# Start-up of the program itself beside a minimal window program, and a
# zoom step in the window; one whole mutool run of page 1 for scale.
startup=$build/bin/brimvale-startup-bench.exe
if [[ -f $startup ]]; then
  echo
  if [[ -z ${DISPLAY:-} ]]; then
    echo "startup: no display"
    exit 0
  fi
  # The update check runs off the UI thread: start-up with it, on the
  # build's host (unreachable unless BRIMVALE_UPDATE_HOST names a real one),
  # beside start-up without it.
  "$repo/tools/wine-run" "$startup" --update-check "$windows_path" 2>&1 | tr -d '\r'
  "$repo/tools/wine-run" "$startup" --no-update-check "$windows_path" 2>&1 | tr -d '\r'
  "$repo/tools/wine-run" "$startup" --minimal 2>&1 | tr -d '\r'
  # The check of the figure itself: a pause in WM_CREATE must show in it.
  "$repo/tools/wine-run" "$startup" --slow-start "$windows_path" 2>&1 | tr -d '\r'
  # Delete Page in the window on a generated document of 400 pages.
  run_bench "$(windows_path "$out/window-ops.pdf")" --make-text-pdf 400 >/dev/null &&
    "$repo/tools/wine-run" "$startup" --delete-page "$(windows_path "$out/window-ops.pdf")" 2>&1 |
    tr -d '\r'
  start=$(now_ms)
  mutool draw -q -w "$width" -h "$height" -F "$format" -o "$out/start.$format" "$file" 1 \
    >/dev/null 2>&1
  echo "mutool draw of page 1 (whole process): $(($(now_ms) - start)) ms"
fi
exit 0
