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

// The longest time the creating (UI) thread leaves a sent message
// unanswered while the watch lives: a thread of its own sends one to a
// message-only window of that thread every 2 ms. That thread answers only
// when it handles messages, as when it paints.
class StallWatch {
 public:
  StallWatch();
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;
  // Stops the watch (handling messages until its thread has ended) and
  // returns the longest wait, in milliseconds.
  double Stop();

 private:
  static unsigned long __stdcall Watch(void* self);
  void* window_ = nullptr;
  void* thread_ = nullptr;
  volatile long stop_ = 0;
  double longest_ = 0;
};

#endif  // BRIMVALE_TOOLS_BENCHMARK_BENCH_SUPPORT_H_
