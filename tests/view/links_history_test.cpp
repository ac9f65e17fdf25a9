/*
 * Checks what a click on a PDF link does and how the view history moves between pages. A click is
 * looked up by client point, then the link turns the page, hands an address to the shell or is
 * declined so that the click can start a selection. A followed page link stores the view being
 * left in backHistory before the page turns, and steps back and forward carry views between
 * backHistory and forwardHistory. Everything runs on the global g_app, so view mode and documents
 * are set up before the jumps, and in book mode pane 0 keeps the history for both panes.
 */
#include "view/links_history.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame_input.h"
#include "document/app_state.h"
#include "view/reading_fixture.h"
#include "support/pdf_fixtures.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/text_selection.h"

namespace {

using reading_test::LinkAnnotation;
using reading_test::PageRef;
using reading_test::PagesPdf;
using reading_test::ReadingTest;
using reading_test::ShellRecorder;
using reading_test::UriEntry;

// Widened one char at a time, which gives the right wide string only as long as kLinkUri is plain
// ASCII.
const std::wstring kFixtureUri(fixtures::kLinkUri.begin(), fixtures::kLinkUri.end());

int Page(int pane) { return g_app.panes[pane].currentPage; }

// --- Links under a point ------------------------------------------------------------

class LinkTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    Show(fixtures::LinksPdf());
  }
  // The result depends on the pane's present zoom and pan, so a point taken before either changes
  // is stale and has to be computed again.
  POINT At(const fixtures::PdfBox& box, int pane = 0) { return ClientPointOfBox(pane, box); }
};

TEST_F(LinkTest, FindsTheLinkUnderThePointInsideThePaneOnly) {
  const fixtures::PdfBox boxes[] = {fixtures::kGoToLinkBox, fixtures::kUriLinkBox,
                                    fixtures::kActionLinkBox};
  std::vector<FPDF_LINK> found;
  for (const auto& box : boxes) {
    const POINT p = At(box);
    FPDF_LINK link = GetLinkAtClientPoint(0, p.x, p.y);
    EXPECT_NE(link, nullptr);
    // Each box must give a link of its own; a lookup that returned the same link for every point
    // would pass the null check but fail here.
    for (FPDF_LINK other : found) EXPECT_NE(link, other);
    found.push_back(link);
  }
  const POINT margin = MarginPoint(0);
  EXPECT_EQ(GetLinkAtClientPoint(0, margin.x, margin.y), nullptr);
  const POINT p = At(fixtures::kGoToLinkBox);
  EXPECT_EQ(GetLinkAtClientPoint(1, p.x, p.y), nullptr);  // no page in pane 1
  EXPECT_EQ(GetLinkAtClientPoint(2, p.x, p.y), nullptr);
  // Right and bottom edges of the pane lie outside it.
  RECT rect;
  GetPaneRect(&rect, 0);
  // The link box's centre moved onto the pane's right edge.
  g_app.panes[0].panX = static_cast<float>(rect.right) - 200 * g_app.panes[0].zoom;
  // A box centre 200 points into the page lands at panX + 200 * zoom, which the line above makes
  // equal to rect.right. Only the height is read from the fresh point; x is given exactly, so that
  // the last pixel inside the pane and the first one outside can be told apart.
  const POINT moved = At(fixtures::kGoToLinkBox);
  EXPECT_EQ(GetLinkAtClientPoint(0, rect.right, moved.y), nullptr);
  EXPECT_NE(GetLinkAtClientPoint(0, rect.right - 1, moved.y), nullptr);
}

TEST_F(LinkTest, ADestinationTurnsThePageAndRecordsTheViewBefore) {
  const PaneState& pane = g_app.panes[0];
  // Copied by value before the click, because pane refers to the live state and the jump replaces
  // its zoom and pan.
  const float zoom = pane.zoom, panX = pane.panX, panY = pane.panY;
  const POINT p = At(fixtures::kGoToLinkBox);
  EXPECT_TRUE(OnLinkMouseDown(0, p.x, p.y));
  EXPECT_EQ(Page(0), 1);
  // Asserted, not just expected, because the lines below index the first entry.
  ASSERT_EQ(pane.backHistory.size(), 1u);
  EXPECT_EQ(pane.backHistory[0].page, 0);
  EXPECT_EQ(pane.backHistory[0].zoom, zoom);
  EXPECT_EQ(pane.backHistory[0].panX, panX);
  EXPECT_EQ(pane.backHistory[0].panY, panY);
  EXPECT_EQ(pane.backHistory[0].zoomMode, ZoomFitPage);
  EXPECT_TRUE(pane.forwardHistory.empty());
}

TEST_F(LinkTest, AGoToActionTurnsThePage) {
  const POINT p = At(fixtures::kActionLinkBox);
  EXPECT_TRUE(FollowLink(0, GetLinkAtClientPoint(0, p.x, p.y)));
  EXPECT_EQ(Page(0), 2);
  EXPECT_EQ(g_app.panes[0].backHistory.size(), 1u);
}

TEST_F(LinkTest, AWebAddressGoesToTheShellAndTheViewStays) {
  ShellRecorder shell;
  const POINT p = At(fixtures::kUriLinkBox);
  EXPECT_TRUE(OnLinkMouseDown(0, p.x, p.y));
  ASSERT_EQ(ShellRecorder::opened().size(), 1u);
  EXPECT_EQ(ShellRecorder::opened()[0], kFixtureUri);
  // An address leaves the document where it is, so there is no earlier view to return to and
  // nothing may be recorded.
  EXPECT_EQ(Page(0), 0);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
}

TEST_F(LinkTest, NoLinkOrNoDocumentIsNotFollowed) {
  EXPECT_FALSE(FollowLink(0, nullptr));
  const POINT margin = MarginPoint(0);
  EXPECT_FALSE(OnLinkMouseDown(0, margin.x, margin.y));
  EXPECT_EQ(Page(0), 0);
}

TEST_F(LinkTest, InTwoDocumentsTheLinkUsesThePanesOwnDocumentAndHistory) {
  // SetUp has already put the links document into the shared slot, while this mode reads a slot
  // per pane. The state is therefore cleared and built anew: the pane area and mode first, then
  // the documents, then the pages.
  open_view_test::ResetAppState();
  g_app.paneAreaSize = SIZE{reading_test::kClientWidth, reading_test::kClientHeight};
  g_app.viewMode = ViewTwoDocuments;
  open_view_test::PutInPaneSlot(0, brimvale_test::CreateBlankDocument(5), L"C:\\a.pdf");
  open_view_test::PutInPaneSlot(1, reading_test::LoadPdf(fixtures::LinksPdf()), L"C:\\b.pdf");
  // Pane 0 starts on page 3 and the link in pane 1 leads to page 1, so a jump made in the wrong
  // pane would show as pane 0 leaving page 3.
  GoToPage(0, 3, 0);
  GoToPage(1, 0, 0);
  const POINT p = At(fixtures::kGoToLinkBox, 1);
  EXPECT_TRUE(OnLinkMouseDown(1, p.x, p.y));
  EXPECT_EQ(Page(1), 1);
  EXPECT_EQ(Page(0), 3);
  EXPECT_EQ(g_app.panes[1].backHistory.size(), 1u);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
}

// Links of one page: to the page itself, to a page number beyond the
// document, a launch action and a go-to action without a destination.
std::string OddLinksPdf() {
  // The boxes are stacked at the left edge, so clicks at x 50 choose a link by height alone: 746
  // hits the one to page 0, 650 the one to page 7, 550 the launch action and 450 the empty go-to
  // action.
  return PagesPdf({"", ""},
                  {{
                      LinkAnnotation({0, 700, 100, 792}, "/Dest [" + PageRef(0) + " /Fit]"),
                      LinkAnnotation({0, 600, 100, 700}, "/Dest [7 /Fit]"),
                      LinkAnnotation({0, 500, 100, 600}, "/A << /S /Launch /F (calc.exe) >>"),
                      LinkAnnotation({0, 400, 100, 500}, "/A << /S /GoTo >>"),
                      LinkAnnotation({0, 300, 100, 400}, "/Dest [" + PageRef(1) + " /Fit]"),
                  }});
}

TEST_F(ReadingTest, ALinkToTheShownPageRecordsNoHistory) {
  Show(OddLinksPdf());
  const POINT p = ClientPointOf(0, 50, 746);
  // Still reported as followed, so the click is used up. Only the record is left out, since a step
  // back would lead to the page already shown.
  EXPECT_TRUE(OnLinkMouseDown(0, p.x, p.y));
  EXPECT_EQ(Page(0), 0);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
}

TEST_F(ReadingTest, UnusableLinksAreNotFollowedAndTheClickStartsASelection) {
  ShellRecorder shell;
  Show(OddLinksPdf());
  for (double y : {650.0, 550.0, 450.0}) {
    const POINT p = ClientPointOf(0, 50, y);
    // Makes sure a link is really there; otherwise a false from the click could just mean that the
    // point missed the box.
    ASSERT_NE(GetLinkAtClientPoint(0, p.x, p.y), nullptr) << y;
    EXPECT_FALSE(OnLinkMouseDown(0, p.x, p.y)) << y;
    EXPECT_EQ(Page(0), 0);
    EXPECT_TRUE(OnSelectionMouseDown(0, p.x, p.y, MK_LBUTTON));
    EXPECT_TRUE(g_app.selection.selecting);
    // Ends the drag, so that in the next round the selecting flag can only come from that round's
    // own click.
    OnSelectionMouseUp();
  }
  EXPECT_TRUE(ShellRecorder::opened().empty());
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
}

// --- Addresses handed to the shell ------------------------------------------------------

struct AddressCase {
  const char* uri;
  // Expected twice over: as the return value of the click and as whether the address reached the
  // shell.
  bool opened;
};

// ReadingTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LinkAddress : public ReadingTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LinkAddress, OnlyWebAndMailAddressesReachTheShell) {
  ShellRecorder shell;
  Show(PagesPdf({""}, {{LinkAnnotation({100, 400, 300, 450}, UriEntry(GetParam().uri))}}));
  // The centre of the link's box: (100 + 300) / 2 = 200 and (400 + 450) / 2 = 425.
  const POINT p = ClientPointOf(0, 200, 425);
  EXPECT_EQ(OnLinkMouseDown(0, p.x, p.y), GetParam().opened);
  if (GetParam().opened) {
    ASSERT_EQ(ShellRecorder::opened().size(), 1u);
    const std::string uri = GetParam().uri;
    EXPECT_EQ(ShellRecorder::opened()[0], std::wstring(uri.begin(), uri.end()));
  } else {
    EXPECT_TRUE(ShellRecorder::opened().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, LinkAddress,
    ::testing::Values(
        AddressCase{"http://example.com/a", true},
        AddressCase{"https://example.com/a?b=c&d=e", true},
        AddressCase{"mailto:someone@example.com", true}, AddressCase{"HTTP://EXAMPLE.COM/", true},
        AddressCase{"HTTPS://EXAMPLE.COM/", true}, AddressCase{"MAILTO:SOMEONE@EXAMPLE.COM", true},
        AddressCase{"hTtPs://example.com", true}, AddressCase{"javascript:alert(1)", false},
        AddressCase{"JavaScript:app.alert(1)", false},
        AddressCase{"file:///C:/Windows/System32/calc.exe", false},
        AddressCase{"\\\\server\\share\\run.exe", false},
        AddressCase{"C:\\Windows\\notepad.exe", false}, AddressCase{"calc.exe", false},
        AddressCase{"ftp://example.com/", false}, AddressCase{"https:/example.com", false},
        AddressCase{"http:\\\\example.com", false}, AddressCase{" http://example.com", false},
        AddressCase{"mailto", false}, AddressCase{"ms-settings:", false},
        AddressCase{"data:text/html,<b>x</b>", false},
        AddressCase{"http://example.com/\" --flag \"", false},
        AddressCase{"http://example.com/\ncalc", false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) {
      // Test names may hold only letters, digits and underscores, so the address itself cannot be
      // used. The index keeps the names distinct: the first case is Opened0 and the first
      // javascript one Refused7.
      return std::string(info.param.opened ? "Opened" : "Refused") + std::to_string(info.index);
    });

TEST(ShellAddress, PrefixesFoldOnlyAToZAndRejectControlsAndQuotes) {
  EXPECT_TRUE(IsShellOpenableAddress(L"http://x"));
  // The bare prefix passes; nothing needs to follow it.
  EXPECT_TRUE(IsShellOpenableAddress(L"mailto:"));
  // Characters outside ASCII are accepted after the prefix; only the prefix has to be matched by
  // ASCII letters.
  EXPECT_TRUE(IsShellOpenableAddress(L"https://ex\u00E4mple.com/\u6587"));
  // Fullwidth letters and a dotless capital I are not the ASCII ones.
  EXPECT_FALSE(IsShellOpenableAddress(L"\uFF48\uFF54\uFF54\uFF50://x"));
  EXPECT_FALSE(IsShellOpenableAddress(L"h\u0130tp://x"));
  EXPECT_FALSE(IsShellOpenableAddress(L""));
  EXPECT_FALSE(IsShellOpenableAddress(L"http:/"));
  EXPECT_FALSE(IsShellOpenableAddress(L"http://a\tb"));
  EXPECT_FALSE(IsShellOpenableAddress(L"http://a\x7F"));
  EXPECT_FALSE(IsShellOpenableAddress(std::wstring(L"http://a\0b", 10)));
}

TEST_F(ReadingTest, AnAddressThatIsNotUtf8IsNotOpened) {
  ShellRecorder shell;
  Show(PagesPdf({""}, {{LinkAnnotation({100, 400, 300, 450}, UriEntry("http://ex\xC3(ample"))}}));
  const POINT p = ClientPointOf(0, 200, 425);
  EXPECT_FALSE(OnLinkMouseDown(0, p.x, p.y));
  EXPECT_TRUE(ShellRecorder::opened().empty());
}

// --- History ------------------------------------------------------------------------------

// A jump as a followed link makes it: record, then turn the page.
void Jump(int pane, int page) {
  // Has to come before the page turn, as it stores the view shown at that moment. From page 0,
  // Jump(0, 3) records page 0; in the other order it would record page 3 and a step back would go
  // nowhere.
  PushLinkHistory(pane);
  GoToPage(pane, page, 0);
}

TEST_F(ReadingTest, FiftyOneJumpsKeepTheFiftyNewestViews) {
  ShowBlank(60);
  // The jumps record pages 0 to 50, which is 51 views. The oldest, page 0, is dropped at the limit
  // of 50, leaving 1 at the front and 50 at the back while page 51 is shown.
  for (int page = 1; page <= 51; ++page) Jump(0, page);
  const PaneState& pane = g_app.panes[0];
  ASSERT_EQ(pane.backHistory.size(), kMaxViewHistory);
  EXPECT_EQ(pane.backHistory.front().page, 1);
  EXPECT_EQ(pane.backHistory.back().page, 50);
  for (int step = 0; step < 50; ++step) ASSERT_TRUE(LinkHistoryBack(0)) << step;
  EXPECT_EQ(Page(0), 1);  // the view before the second jump
  EXPECT_FALSE(LinkHistoryBack(0));
  EXPECT_EQ(pane.forwardHistory.size(), kMaxViewHistory);
  // Each step back takes one entry off this list and puts the view being left on the other, so the
  // total is unchanged: 50 and 0 before the loop, 0 and 50 after it.
  EXPECT_LE(pane.backHistory.size() + pane.forwardHistory.size(), kMaxViewHistory);
}

TEST_F(ReadingTest, BackAndForwardRetraceTheJumps) {
  ShowBlank(10);
  Jump(0, 3);
  Jump(0, 7);
  Jump(0, 9);
  // The jumps recorded 0, 3 and 7, taken back from the newest. On the way the pages left, 9, 7 and
  // 3, go to the forward list, whose newest entry is 3, hence 3, 7, 9 on the return.
  const int expected[] = {7, 3, 0};
  for (int page : expected) {
    ASSERT_TRUE(LinkHistoryBack(0));
    EXPECT_EQ(Page(0), page);
  }
  EXPECT_FALSE(LinkHistoryBack(0));
  const int forward[] = {3, 7, 9};
  for (int page : forward) {
    ASSERT_TRUE(LinkHistoryForward(0));
    EXPECT_EQ(Page(0), page);
  }
  EXPECT_FALSE(LinkHistoryForward(0));
}

TEST_F(ReadingTest, ANewJumpAfterGoingBackEmptiesTheForwardHistory) {
  ShowBlank(10);
  for (int page : {1, 2, 3, 4}) Jump(0, page);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(LinkHistoryBack(0));
  EXPECT_EQ(Page(0), 1);
  // At this point the forward list holds 4, 3 and 2. The jump records page 1 and drops all three,
  // because they followed from a path that has now been left.
  Jump(0, 8);
  EXPECT_FALSE(LinkHistoryForward(0));
  EXPECT_EQ(Page(0), 8);
  ASSERT_TRUE(LinkHistoryBack(0));
  EXPECT_EQ(Page(0), 1);
}

TEST_F(ReadingTest, WithoutALoadedPageThereIsNoHistoryStep) {
  PushLinkHistory(0);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
  // Entries are planted by hand so that the refusals below come from the missing page and not from
  // empty lists. A refused step must also leave its entry in place.
  g_app.panes[0].backHistory.push_back(ViewHistoryEntry{});
  g_app.panes[0].forwardHistory.push_back(ViewHistoryEntry{});
  EXPECT_FALSE(LinkHistoryBack(0));
  EXPECT_FALSE(LinkHistoryForward(0));
  EXPECT_EQ(g_app.panes[0].backHistory.size(), 1u);
  EXPECT_FALSE(LinkHistoryBack(5));
}

TEST_F(ReadingTest, ACustomFitViewReturnsWithItsZoomAndPan) {
  ShowBlank(5);
  PaneState& pane = g_app.panes[0];
  pane.zoomMode = ZoomCustomFit;
  pane.zoom = 2.0f;
  // Draws the page at the zoom just set, before the pan is chosen and the jump records the view.
  RenderPanePage(0);
  pane.panX = -100.0f;
  pane.panY = -200.0f;
  Jump(0, 3);
  // Alters zoom and pan after the jump, so that the step back has to restore both and cannot pass
  // on values left over from before.
  ZoomPaneAroundPoint(0, 0.5f, 10, 10);
  pane.panX = 37.0f;
  ASSERT_TRUE(LinkHistoryBack(0));
  EXPECT_EQ(Page(0), 0);
  EXPECT_EQ(pane.zoomMode, ZoomCustomFit);
  EXPECT_FLOAT_EQ(pane.zoom, 2.0f);
  EXPECT_FLOAT_EQ(pane.panX, -100.0f);
  EXPECT_FLOAT_EQ(pane.panY, -200.0f);
  // Page 0 is 612 points wide, and 612 * 2.0 = 1224.
  EXPECT_EQ(pane.bitmapWidth, 1224);  // rendered at the restored zoom
}

TEST_F(ReadingTest, ARememberedCustomZoomIsHeldToTheLimitsAndItsPanKeptInView) {
  ShowBlank(3);
  // The fields are page, panX, panY, zoom and mode. Zoom 9 is cut to the upper limit of 5. A panX
  // of -90000 would push the page far out to the left, so it becomes 80 - bitmapWidth, which
  // leaves the page's last 80 pixels in view. The panY of 5 is already acceptable and stays.
  ApplyViewHistoryEntry(0, ViewHistoryEntry{1, -90000.0f, 5.0f, 9.0f, ZoomCustomFit});
  const PaneState& pane = g_app.panes[0];
  EXPECT_EQ(Page(0), 1);
  EXPECT_FLOAT_EQ(pane.zoom, 5.0f);
  EXPECT_FLOAT_EQ(pane.panX, 80.0f - pane.bitmapWidth);
  EXPECT_FLOAT_EQ(pane.panY, 5.0f);
}

TEST_F(ReadingTest, ARememberedFitWidthViewIsLaidOutForThePaneAgain) {
  ShowBlank(3);
  // In a fit mode only the page and the mode count. The stored pan of 123, 456 and zoom of 3 are
  // replaced by values computed for the present pane size.
  ApplyViewHistoryEntry(0, ViewHistoryEntry{2, 123.0f, 456.0f, 3.0f, ZoomFitWidth});
  const PaneState& pane = g_app.panes[0];
  EXPECT_EQ(Page(0), 2);
  EXPECT_EQ(pane.zoomMode, ZoomFitWidth);
  // Page 2 of the blank document is 614 points wide and 792 high.
  const float zoom = static_cast<float>(1000.0 / 614.0 * static_cast<double>(0.96f));
  EXPECT_FLOAT_EQ(pane.zoom, zoom);
  // The zoom is about 1.5635, which makes the page 960 pixels wide and leaves 20 on either side of
  // it.
  EXPECT_NEAR(pane.panX, (1000 - zoom * 614) / 2, 0.01);
  EXPECT_FLOAT_EQ(pane.panY, 8.0f);  // taller than the pane: 8 px from the top
}

// A page out of range is moved to the nearest end instead of being refused: with three pages, 10
// becomes 2 and -4 becomes 0.
TEST_F(ReadingTest, ARememberedPageBeyondTheEndReturnsAtTheLastPage) {
  ShowBlank(3);
  ApplyViewHistoryEntry(0, ViewHistoryEntry{10, 0, 0, 1, ZoomFitPage});
  EXPECT_EQ(Page(0), 2);
  ApplyViewHistoryEntry(0, ViewHistoryEntry{-4, 0, 0, 1, ZoomFitPage});
  EXPECT_EQ(Page(0), 0);
}

TEST_F(ReadingTest, ShowingAnotherPageClearsTheSelectionAndTheSamePageKeepsIt) {
  Show(reading_test::PagesPdf(
      {fixtures::ShowText("One", 72, 700, 24), fixtures::ShowText("Two", 72, 700, 24)}));
  SelectAllOnPage(0);
  // Page 0 is already shown and only the zoom mode changes, so the selected characters are still
  // those on the page. The next entry brings another page, for which the selection would have no
  // meaning.
  ApplyViewHistoryEntry(0, ViewHistoryEntry{0, 0, 0, 1, ZoomFitWidth});
  EXPECT_TRUE(g_app.selection.active);
  ApplyViewHistoryEntry(0, ViewHistoryEntry{1, 0, 0, 1, ZoomFitPage});
  EXPECT_FALSE(g_app.selection.active);
  EXPECT_EQ(g_app.selection.pane, -1);
}

TEST_F(ReadingTest, InBookModeBothPanesShareThePaneZeroHistory) {
  g_app.viewMode = ViewBook;
  ShowBlank(10);
  ASSERT_EQ(Page(1), 1);
  PushLinkHistory(1);  // a link on the right-hand page
  // Book mode shows two consecutive pages, so asking for page 6 in pane 1 puts page 5 into pane 0.
  GoToPage(1, 6, 0);
  EXPECT_EQ(Page(0), 5);
  EXPECT_EQ(Page(1), 6);
  EXPECT_EQ(g_app.panes[0].backHistory.size(), 1u);
  EXPECT_TRUE(g_app.panes[1].backHistory.empty());
  // Backspace over the right-hand page moves both pages back together.
  EXPECT_TRUE(LinkHistoryBack(1));
  EXPECT_EQ(Page(0), 0);
  EXPECT_EQ(Page(1), 1);
  EXPECT_TRUE(g_app.panes[1].forwardHistory.empty());
  EXPECT_TRUE(LinkHistoryForward(1));
  EXPECT_EQ(Page(0), 5);
  EXPECT_EQ(Page(1), 6);
}

TEST_F(ReadingTest, InBookModeALinkOnTheRightHandPageRecordsPaneZeroView) {
  g_app.viewMode = ViewBook;
  Show(reading_test::PagesPdf(
      {"", "", "", ""},
      {{}, {LinkAnnotation({100, 400, 300, 450}, "/Dest [" + PageRef(3) + " /Fit]")}}));
  ASSERT_EQ(Page(1), 1);
  // The link lies on page 1 in the right pane and leads to page 3, so the left pane moves to 2.
  // The entry holds page 0, the left pane's view; restoring that one view brings page 1 back on
  // the right as well.
  const POINT p = ClientPointOf(1, 200, 425);
  EXPECT_TRUE(OnLinkMouseDown(1, p.x, p.y));
  EXPECT_EQ(Page(1), 3);
  EXPECT_EQ(Page(0), 2);
  ASSERT_EQ(g_app.panes[0].backHistory.size(), 1u);
  EXPECT_EQ(g_app.panes[0].backHistory[0].page, 0);
  EXPECT_TRUE(LinkHistoryBack(1));
  EXPECT_EQ(Page(0), 0);
  EXPECT_EQ(Page(1), 1);
}

TEST_F(ReadingTest, InBookModeTheLastPageLeavesTheRightPaneEmpty) {
  g_app.viewMode = ViewBook;
  ShowBlank(4);
  // Page 3 is the last of four, so there is no page 4 for the right pane, and its page and bitmap
  // must both be gone. Going to page 1 afterwards has to fill it again.
  ApplyViewHistoryEntry(0, ViewHistoryEntry{3, 0, 0, 1, ZoomFitPage});
  EXPECT_EQ(Page(0), 3);
  EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
  EXPECT_EQ(g_app.panes[1].bitmap, nullptr);
  ApplyViewHistoryEntry(0, ViewHistoryEntry{1, 0, 0, 1, ZoomFitPage});
  EXPECT_EQ(Page(1), 2);
  EXPECT_NE(g_app.panes[1].bitmap, nullptr);
}

TEST_F(ReadingTest, ClearingEmptiesTheNamedHistories) {
  g_app.viewMode = ViewIndependentPages;
  ShowBlank(10);
  GoToPage(1, 0, 0);
  Jump(0, 4);
  Jump(1, 5);
  ASSERT_TRUE(LinkHistoryBack(0));
  Jump(0, 6);
  // Pane 0 now has an empty back list and page 6 in its forward list, the second jump having
  // dropped the 4. Pane 1 still holds one entry, which clearing pane 0 must not touch.
  ASSERT_TRUE(LinkHistoryBack(0));
  ClearPaneLinkHistory(0);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
  EXPECT_TRUE(g_app.panes[0].forwardHistory.empty());
  EXPECT_EQ(g_app.panes[1].backHistory.size(), 1u);
  ClearAllLinkHistory();
  EXPECT_TRUE(g_app.panes[1].backHistory.empty());
}

TEST_F(ReadingTest, XButtonsStepThePaneUnderThePointerOrElseTheActivePane) {
  g_app.viewMode = ViewIndependentPages;
  ShowBlank(10);
  GoToPage(1, 0, 0);
  Jump(0, 2);
  Jump(1, 3);
  Jump(1, 4);
  RECT right;
  GetPaneRect(&right, 1);
  // The button is in the high word of wParam and the pointer position in lParam. Pane 1 recorded 0
  // and 3 and shows 4, so XBUTTON1 returns it to 3 and XBUTTON2 takes it to 4 again.
  OnHistoryXButton(MAKEWPARAM(0, XBUTTON1), MAKELPARAM(right.left + 10, 100));
  EXPECT_EQ(Page(1), 3);
  EXPECT_EQ(Page(0), 2);
  OnHistoryXButton(MAKEWPARAM(0, XBUTTON2), MAKELPARAM(right.left + 10, 100));
  EXPECT_EQ(Page(1), 4);
  // Over the divider: the active pane.
  g_app.activePane = 0;
  // The divider belongs to neither pane, so activePane decides, and pane 0 goes from 2 back to 0.
  OnHistoryXButton(MAKEWPARAM(0, XBUTTON1), MAKELPARAM(GetPaneDividerX(), 100));
  EXPECT_EQ(Page(0), 0);
  EXPECT_EQ(Page(1), 4);
}

}  // namespace
