// The benchmark's placed-item figures: a text document whose pages carry
// text-drop records, and the time to open it up to its first rendered page.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_PLACED_ITEMS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_PLACED_ITEMS_H_

#include <string>

// Writes TextPdf(pages) with perPage text-drop records on every page (none
// when perPage is 0) to path. Returns 0 on success, 1 on failure.
int MakePlacedItemsPdf(const std::wstring& path, int pages, int perPage);

// Opens the document at path as the program does (load, read its placed
// items, load and render page 1 at width x height) and prints the times and
// the process's peak memory. Returns 0 on success, 1 on failure.
int RunOpenWithPlacedItems(const std::wstring& path, int width, int height);

#endif
