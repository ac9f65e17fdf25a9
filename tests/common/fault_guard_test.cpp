/*
 * Checks that RunWithFaultGuard contains a memory fault raised inside the callback it runs. Each
 * callback gets its Work through a void pointer and leaves traces in it, which the tests read
 * after the guard returns. Log lines gather in g_lines, so a test that counts them must clear it
 * first.
 */
#include "common/fault_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> g_lines;
void Record(const wchar_t* line) { g_lines.push_back(line); }

struct Work {
  int steps = 0;
  bool cleaned = false;
};

void Faults(void* p) {
  auto* work = static_cast<Work*>(p);
  work->steps++;
  // The volatile qualifier keeps the write from being optimised away, so the second increment is
  // not reached and steps stays at 1.
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  work->steps++;
}

void Succeeds(void* p) { static_cast<Work*>(p)->steps = 10; }

void Cleanup(void* p) { static_cast<Work*>(p)->cleaned = true; }

// The guarded body itself guards a faulting call and goes on.
void GuardsInside(void* p) {
  Work inner;
  RunWithFaultGuard(L"inner", Faults, &inner, Cleanup, Record);
  static_cast<Work*>(p)->steps = inner.cleaned ? 5 : -1;
}

TEST(FaultGuard, AFaultEndsTheCallCleansUpAndIsLogged) {
  g_lines.clear();
  Work work;
  EXPECT_FALSE(RunWithFaultGuard(L"View in Folder", Faults, &work, Cleanup, Record));
  EXPECT_EQ(work.steps, 1);
  EXPECT_TRUE(work.cleaned);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].rfind(L"View in Folder: fault 0xC0000005", 0), 0u) << g_lines[0];
}

TEST(FaultGuard, NormalCallsAndRepeatedFaults) {
  Work ok;
  EXPECT_TRUE(RunWithFaultGuard(L"ok", Succeeds, &ok, Cleanup, nullptr));
  EXPECT_EQ(ok.steps, 10);
  EXPECT_FALSE(ok.cleaned);
  for (int i = 0; i < 3; i++) {
    Work again;
    EXPECT_FALSE(RunWithFaultGuard(L"again", Faults, &again));
  }
  Work outer;
  EXPECT_TRUE(RunWithFaultGuard(L"outer", GuardsInside, &outer));
  EXPECT_EQ(outer.steps, 5);
}

}  // namespace
