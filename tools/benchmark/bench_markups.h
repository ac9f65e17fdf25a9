// The benchmark's markup figures: a text document with highlights, and the
// time to write its Markup Summary.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_MARKUPS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_MARKUPS_H_

#include <string>

// Writes TextPdf(pages) with two highlights with notes on every page whose
// index is a multiple of markedEvery to path. Returns 0 on success, 1 on
// failure.
int MakeMarkupPdf(const std::wstring& path, int pages, int markedEvery = 1);

// Collects the markups of the document at path and writes its summary
// beside it, printing the times. Returns 0 on success, 1 on failure.
int RunMarkupSummary(const std::wstring& path);

#endif
