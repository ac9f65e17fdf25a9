// The status bar's parts and texts, and what the frame sets up for its
// thread, on the real frame.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/main_frame.h"
#include "document/app_state.h"
#include "app/frame_fixture.h"
#include "common/frame_refresh.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"

namespace app_input_test {
namespace {

// Checks the status bar by asking the control itself for its part edges and texts after the frame
// is resized, zoomed, paged or switched to another mode. The same frame then serves to check how
// much a zoom step repaints, how many panes a relayout renders and which COM apartment the thread
// is in. Expected texts are mostly built from the panes' current state, so they follow the zoom
// steps and page choices of the program.
class StatusBar : public FrameTest {
 protected:
  void Command(int id) { SendMessageW(frame(), WM_COMMAND, id, 0); }
  static std::wstring PartText(int part) {
    wchar_t text[256] = L"";
    const LRESULT length = SendMessageW(g_app.statusBar, SB_GETTEXTLENGTHW, part, 0);
    // SB_GETTEXTW takes no buffer size, so the length is checked first. The low word holds it: 255
    // characters and the terminator just fit.
    if (LOWORD(length) >= 256) return L"<too long>";
    SendMessageW(g_app.statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::vector<int> PartEdges() {
    int edges[8] = {};
    const int count = static_cast<int>(
        SendMessageW(g_app.statusBar, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
    return std::vector<int>(edges, edges + count);
  }
  static int StatusWidth() {
    RECT client;
    GetClientRect(g_app.statusBar, &client);
    return client.right;
  }
};

TEST_F(StatusBar, PartsFollowTheWidth) {
  ASSERT_NE(g_app.statusBar, nullptr);
  for (int width : {1000, 700, 500}) {
    SCOPED_TRACE(width);
    ResizeClient(width, 640);
    const int w = StatusWidth();
    // The third edge stays 220 from the right but never drops below 318: a bar 1000 wide gives
    // 780, 700 gives 480, and 500 gives 318 instead of 280. The -1 runs the last part to the end.
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(PartEdges(), (std::vector<int>{88, 238, w - 220 > 318 ? w - 220 : 318, -1}));
  }
}

TEST_F(StatusBar, ShowsTheZoomAndThePagesOfEachMode) {
  EXPECT_EQ(PartText(2), L"") << "no document";
  ASSERT_TRUE(Open(WritePdf(L"five.pdf", 5)));
  Command(IDM_VIEW_ACTUAL_SIZE);
  EXPECT_EQ(PartText(0), L"  Zoom: 100%");
  Command(IDM_VIEW_ZOOM_IN);
  const int percent = static_cast<int>(g_app.panes[0].zoom * 100.0f + 0.5f);
  // If the step left the zoom at 100%, the next check could pass on the old text.
  ASSERT_NE(percent, 100);
  EXPECT_EQ(PartText(0), L"  Zoom: " + std::to_wstring(percent) + L"%");

  SendMessageW(frame(), WM_KEYDOWN, VK_NEXT, 0);
  Pump();
  ASSERT_EQ(g_app.panes[0].currentPage, 1);
  // Pages count from 0 inside and from 1 on screen. Two leading tabs make the control align the
  // text right.
  EXPECT_EQ(PartText(2), L"\t\tPage 2 of 5  ");

  Command(IDM_MODE_BOOK);
  EXPECT_EQ(PartText(2), L"\t\tL:" + std::to_wstring(g_app.panes[0].currentPage + 1) + L"  R:" +
                             std::to_wstring(g_app.panes[1].currentPage + 1) + L"  of 5  ");
  // With equal pages, a swap of L and R in the text would go unnoticed.
  EXPECT_NE(g_app.panes[0].currentPage, g_app.panes[1].currentPage);

  Command(IDM_MODE_TWO_DOCUMENTS);
  ASSERT_TRUE(Open(WritePdf(L"two.pdf", 2), 1));
  EXPECT_EQ(PartText(2),
            L"\t\tL:" + std::to_wstring(g_app.panes[0].currentPage + 1) + L"/5  R:1/2  ");
}

// A zoom step draws its own pane again, not the whole frame; a relayout
// renders each pane that shows a page once.
TEST_F(StatusBar, AZoomStepRepaintsItsPaneAndARelayoutRendersEachPaneOnce) {
  ASSERT_TRUE(Open(WritePdf(L"zoom.pdf", 3)));
  Command(IDM_MODE_INDEPENDENT_PAGES);
  ASSERT_NE(g_app.panes[0].pdfPage, nullptr);
  ASSERT_NE(g_app.panes[1].pdfPage, nullptr);
  for (int pane : {0, 1}) {
    SCOPED_TRACE(pane);
    g_app.activePane = pane;
    // Pending painting is finished first, so the update rectangle read below comes from the zoom
    // step alone.
    UpdateWindow(frame());
    Command(IDM_VIEW_ZOOM_IN);
    RECT update = {}, area = {}, outside = {};
    ASSERT_TRUE(GetUpdateRect(frame(), &update, FALSE));
    GetPaneRect(&area, pane);
    UnionRect(&outside, &update, &area);
    // The union equals the pane only if the update rectangle lies wholly inside it.
    EXPECT_TRUE(EqualRect(&outside, &area));
    UpdateWindow(frame());
  }
  // The counter has already run during earlier painting, so only its difference is compared.
  const int before = GetPaneRenderCountForTesting();
  RelayoutMainWindow();
  EXPECT_EQ(GetPaneRenderCountForTesting() - before, 2);
}

// Shell calls made on the frame's thread (links, dialogs) need COM in a
// single-threaded apartment there for as long as the frame lives.
TEST_F(FrameTest, TheFrameThreadIsASingleThreadedApartment) {
  const HRESULT multi = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // A successful call, even one returning S_FALSE, has to be balanced. A thread already in a
  // single-threaded apartment returns RPC_E_CHANGED_MODE and needs no such call.
  if (SUCCEEDED(multi)) CoUninitialize();
  EXPECT_EQ(multi, RPC_E_CHANGED_MODE);
}

}  // namespace
}  // namespace app_input_test
