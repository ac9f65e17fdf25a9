// The benchmark's placed-item figure: painting a page with pending stamps
// and text drops beside the engine's own rendering of that page.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_PLACED_PAINT_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_PLACED_PAINT_H_

#include <string>

// Opens the document at path, fits its first page into width x height,
// puts count pending items on it (half stamps, half text drops) and prints
// the median paint time of the pane with them, without them, and the
// engine's render of the page. Returns 0 on success, 1 on failure.
int RunPlacedItemsPaint(const std::wstring& path, int width, int height, int count);

#endif  // BRIMVALE_TOOLS_BENCHMARK_BENCH_PLACED_PAINT_H_
