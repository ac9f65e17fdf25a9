// What the benchmark's figures share: a millisecond clock and the engine
// set up as the program sets it up.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_SUPPORT_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_SUPPORT_H_

#include "fpdf_sysfontinfo.h"

// Milliseconds from the performance counter.
double NowMs();

// Initialises the engine with the default system fonts; the destructor
// releases both.
struct BenchEngine {
  BenchEngine();
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;
  FPDF_SYSFONTINFO* fonts = nullptr;
};

#endif  // BRIMVALE_TOOLS_BENCHMARK_BENCH_SUPPORT_H_
