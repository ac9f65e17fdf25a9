// The benchmark's page-operation figures on a long document: Delete Page
// and the in-place save that Save Checked makes, each beside the engine
// alone doing the same.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_PAGE_OPS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_PAGE_OPS_H_

#include <string>

// Writes TextPdf(pages) to path, opens it through the program, deletes
// the middle page (the question answered OK) and saves it over its file,
// printing each time beside its reference. Returns 0 on success, 1 on
// failure.
int RunPageOpsBenchmark(const std::wstring& path, int pages);

#endif  // BRIMVALE_TOOLS_BENCHMARK_BENCH_PAGE_OPS_H_
