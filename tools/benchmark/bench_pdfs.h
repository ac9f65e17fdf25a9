// The documents the benchmark makes for itself, as PDF text.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_PDFS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_PDFS_H_

#include <string>

// pages Letter pages of running text in Times-Roman, 48 lines a page, every
// page using the one font object, as real documents do. "beacon" is on
// every tenth page, once.
std::string TextPdf(int pages);

// pages Letter pages of 1000 runs of 20 'x' each followed by a 'z', ten
// runs a line: the text on which "(x+x+)+y|z" tries about 2^20 ways for
// every run.
std::string RunsPdf(int pages);

// One page of text in TrueType fonts the document names without embedding
// them, as documents made on office systems do.
std::string SystemFontsPdf();

// Writes bytes into a temporary file beside path, then puts it in path's
// place; false when any step fails (the temporary file is removed).
bool WriteFileReplacing(const std::wstring& path, const std::string& bytes);

#endif
