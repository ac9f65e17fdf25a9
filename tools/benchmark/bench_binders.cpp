#include "tools/benchmark/bench_binders.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "binders/binder_records.h"
#include "binders/binder_tree.h"
#include "document/app_state.h"
#include "tools/benchmark/bench_support.h"

namespace {

// A library of Working Documents and binders user binders of entries files
// each; the members are local paths that do not exist, so each is
// asked for its attributes as a real missing member would be.
void MakeLibrary(int binders, int entries) {
  g_binderLibrary.clear();
  Binder working;
  working.name = kWorkingDocumentsName;
  working.isWorkingDocuments = true;
  working.bold = true;
  g_binderLibrary.push_back(std::move(working));
  for (int b = 0; b < binders; ++b) {
    Binder binder;
    binder.name = L"Binder " + std::to_wstring(b);
    binder.listPath = L"C:\\bench\\binder" + std::to_wstring(b) + L".lst";
    for (int f = 0; f < entries; ++f)
      binder.files.push_back(L"C:\\bench\\binder" + std::to_wstring(b) + L"\\document " +
                             std::to_wstring(f) + L".pdf");
    g_binderLibrary.push_back(std::move(binder));
  }
}

// Fills the tree repeat times, each time until every row is in: the rows
// of expanded binders go in over posted slices. Prints the median time to
// the first rows and to all of them, and the longest the UI thread answered
// no message (the fill itself or one slice).
void TimeFill(int binders, int entries, int repeat) {
  MakeLibrary(binders, entries);
  std::vector<double> first, all;
  double stall = 0;
  LRESULT rows = 0;
  for (int i = 0; i < repeat; ++i) {
    const double start = NowMs();
    FillBinderTree();
    first.push_back(NowMs() - start);
    stall = std::max(stall, first.back());
    MSG msg;
    while (IsBinderTreeFillPending() && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      const double slice = NowMs();
      DispatchMessageW(&msg);
      stall = std::max(stall, NowMs() - slice);
    }
    all.push_back(NowMs() - start);
    rows = SendMessageW(g_app.binderTree, TVM_GETCOUNT, 0, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // The first fill meets a nearly empty tree, as at start-up; the others
  // first take the whole library's rows out.
  const double startup = first.front();
  std::sort(first.begin(), first.end());
  std::sort(all.begin(), all.end());
  std::printf(
      "binder tree fill, %d binder%s x %d entries: first rows %.1f ms into an empty tree, "
      "%.1f ms over a full one; all %ld rows %.1f ms (longest UI stall %.1f ms; goal 200)\n",
      binders, binders == 1 ? "" : "s", entries, startup, first.back(), static_cast<long>(rows),
      all[all.size() / 2], stall);
}

}  // namespace

int RunBinderTreeBench() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"BrimvaleBinderBench";
  RegisterClassExW(&wc);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 800,
                                nullptr, nullptr, instance, nullptr);
  if (!parent) {
    std::printf("binder tree fill: no window (a display is needed)\n");
    return 1;
  }
  CreateBinderPanel(parent, instance, 423, 420);
  if (!g_app.binderTree) return 1;
  MoveWindow(g_app.binderTree, 0, 0, 320, 800, TRUE);
  ShowWindow(g_app.binderTree, SW_SHOW);
  TimeFill(1, 1000, 3);
  TimeFill(50, 1000, 3);
  DestroyWindow(parent);
  g_app.binderTree = nullptr;
  g_app.binderHeader = nullptr;
  g_binderLibrary.clear();
  return 0;
}
