// The benchmark's binder figure: filling the Binder Library tree.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_BINDERS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_BINDERS_H_

// Fills the tree in a window of its own with one binder of 1000 entries,
// then with 50 of them, printing each time and the longest fill. Needs a
// display. Returns 0 on success, 1 when no window could be made.
int RunBinderTreeBench();

#endif
