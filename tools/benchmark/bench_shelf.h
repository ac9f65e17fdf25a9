// The benchmark's shelf figures: shelving a modified document beside a
// plain save of the same document.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_SHELF_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_SHELF_H_

#include <string>

// Writes TextPdf(pages) to path, opens it through the program as a binder
// document with a shelf folder beside it, rotates a page and shelves it,
// then rotates again and saves it over its file, printing each time and
// the peak working set after each. Returns 0 on success, 1 on failure.
int RunShelfBenchmark(const std::wstring& path, int pages);

#endif
