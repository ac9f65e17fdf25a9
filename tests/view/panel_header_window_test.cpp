// The panel header label paints itself: the button face and its text,
// whatever colours its parent would hand a plain static.
#include <windows.h>

#include <gtest/gtest.h>

#include "document/app_state.h"
#include "support/test_window.h"
#include "view/panel_header.h"

namespace {

HBRUSH g_red = nullptr;

// A parent that would paint a plain static red.
LRESULT CALLBACK RedParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(g_red);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PanelHeader, PaintsTheButtonFaceAndItsTextFourPixelsIn) {
  g_red = CreateSolidBrush(RGB(255, 0, 0));
  HWND parent = brimvale_test::MakeTestPopup(L"PanelHeaderParent", RedParentProc, 300, 60);
  ASSERT_TRUE(parent);
  HWND label = CreatePanelHeaderLabel(parent, GetModuleHandleW(nullptr), L"WWWWWWWW", 423);
  ASSERT_TRUE(label);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)),
            g_app.panelHeaderFont.get());
  EXPECT_EQ(SendMessageW(label, WM_ERASEBKGND, 0, 0), 1);
  MoveWindow(label, 0, 0, 200, 24, FALSE);
  ShowWindow(label, SW_SHOW);
  ShowWindow(parent, SW_SHOWNOACTIVATE);
  UpdateWindow(parent);
  RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HDC dc = GetDC(label);
  int textPixels = 0;
  int otherPixels = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF pixel = GetPixel(dc, x, y);
      if (pixel == face) continue;
      if (x < 4)
        ++otherPixels;  // nothing left of the text's start
      else if (x < 150)
        ++textPixels;
      else
        ++otherPixels;  // the text is short
    }
  ReleaseDC(label, dc);
  EXPECT_GT(textPixels, 20);
  EXPECT_EQ(otherPixels, 0);

  DestroyWindow(parent);
  DeleteObject(g_red);
}

}  // namespace
