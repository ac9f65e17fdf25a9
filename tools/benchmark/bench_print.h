// The benchmark's printing figure: a document printed through the print
// engine onto an enhanced-metafile target.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_PRINT_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_PRINT_H_

#include <string>

// Opens the PDF at path as the print child does and prints every page with
// RunPrintEngine onto a metafile: the dialog answers "all pages" at once,
// the job's calls are accepted, each page is fitted and rendered in bands
// as on a printer. Prints one line with the time, the page size in pixels
// and the metafile's size; the print log goes beside path. Returns 0 when
// every page printed, 1 otherwise.
int RunPrintFigures(const std::wstring& path);

#endif  // BRIMVALE_TOOLS_BENCHMARK_BENCH_PRINT_H_
