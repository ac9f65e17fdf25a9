/*
 * Opens PDF files through their binder rows and checks which page, zoom and pane result. The
 * fixture puts two real PDFs into a binder, Remember plants a stored view in its record, and Open
 * then takes the same path as a chosen row. Views also travel the other way: replacing the shown
 * document writes its view back to the record and to the binder's list file. The last tests cover
 * files that cannot be reached, with a replaced attribute query standing in for a network share
 * that does not answer.
 */
#include "binders/binder_entry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "binders/binder_file.h"
#include "binders/binder_fixture.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "common/frame_refresh.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/document_access.h"
#include "document/file_probe.h"
#include "document/open_document.h"
#include "settings/settings.h"

namespace {

using binder_test::BinderTest;

class BinderEntryTest : public BinderTest {
 protected:
  void SetUp() override {
    BinderTest::SetUp();
    // Working Documents takes index 0 of the library, so the binder loaded below must land at 1.
    EnsureWorkingDocumentsBinder();
    ten_ = WritePdf(L"ten.pdf", 10);
    two_ = WritePdf(L"two.pdf", 2);
    const std::wstring list = File(L"shelf.lst");
    WriteText(list, "");
    binder_ = LoadBinder(list.c_str());
    ASSERT_EQ(binder_, 1);
    // Row 0 is the ten-page file and row 1 the two-page file; the tests open them by these
    // numbers.
    Record().files = {ten_, two_};
  }
  // Looks the record up by index on each call, so that no reference is held across calls that may
  // change the library.
  Binder& Record() { return g_binderLibrary[static_cast<size_t>(binder_)]; }
  // Takes the tab-separated options in the form the list file uses. The view is stored under the
  // lower-case path and only in memory; the list file is not written here.
  void Remember(const std::wstring& path, const std::wstring& options) {
    FileViewState view;
    ParseBinderEntryOptions(options.c_str(), view);
    Record().fileViews[MakeLowerPathKey(path.c_str())] = view;
  }
  void Open(int file) { OpenBinderEntry(MakeBinderItemData(binder_, file), false, false); }

  std::wstring ten_;
  std::wstring two_;
  int binder_ = -1;
};

TEST_F(BinderEntryTest, ARememberedPageBeyondTheEndIsBroughtIntoRange) {
  Remember(ten_, L"page=40");
  Open(0);
  EXPECT_STREQ(g_app.path, ten_.c_str());
  // Pages count from 0, so the remembered 40 is cut to 9, the last of ten.
  EXPECT_EQ(g_app.panes[0].currentPage, 9);
  EXPECT_EQ(LookupDocumentBinder(ten_.c_str()), Record().listPath);
  // Book mode shows the last spread: page 8 with 9 on the right.
  g_app.viewMode = ViewBook;
  // An entry that is already shown is not opened again, so the other file has to come in between
  // for the view to be restored anew.
  Open(1);
  Open(0);
  EXPECT_EQ(g_app.panes[0].currentPage, 8);
  EXPECT_EQ(g_app.panes[1].currentPage, 9);
  EXPECT_NE(g_app.panes[1].pdfPage, nullptr);
}

TEST_F(BinderEntryTest, CustomZoomIsLimitedAndFitWidthIsLaidOutAgain) {
  // Mode 3 restores as the custom zoom, whose 7.5 is cut to 5. Mode 1 further down is fit width.
  Remember(ten_, L"page=3\tpanX=-40\tpanY=-50\tzoom=7.5\tmode=3");
  Open(0);
  EXPECT_EQ(g_app.panes[0].currentPage, 3);
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomCustomFit);
  EXPECT_FLOAT_EQ(g_app.panes[0].zoom, 5.0f);
  Remember(two_, L"page=1\tpanX=0\tpanY=0\tzoom=2\tmode=1");
  Open(1);
  EXPECT_EQ(g_app.panes[0].currentPage, 1);
  EXPECT_EQ(g_app.panes[0].zoomMode, ZoomFitWidth);
}

// The zoom the status bar was last drawn from.
float g_statusBarZoom = 0;
void RecordStatusBarZoom() { g_statusBarZoom = g_app.panes[g_app.activePane].zoom; }

TEST_F(BinderEntryTest, TheStatusBarShowsTheRestoredZoom) {
  FrameRefresh refresh;
  refresh.updateStatusBar = RecordStatusBarZoom;
  InstallFrameRefresh(refresh);
  Remember(two_, L"page=0\tpanX=0\tpanY=0\tzoom=1.24\tmode=3");
  Open(0);
  // Draws the bar once with 5, so the 1.24 at the end can only come from a redraw made after the
  // zoom was restored. A redraw before that would leave another value in the recorder.
  g_app.panes[0].zoom = 5.0f;
  UpdateStatusBar();
  Open(1);
  // Removed ahead of the checks, so the recorder does not stay installed for later tests.
  RemoveFrameRefresh();
  EXPECT_FLOAT_EQ(g_app.panes[0].zoom, 1.24f);
  EXPECT_FLOAT_EQ(g_statusBarZoom, 1.24f);
}

TEST_F(BinderEntryTest, LeavingStoresTheViewEvenWhenRestoringIsOff) {
  g_settings.restoreBinderFileView = false;
  Remember(ten_, L"page=5");
  Open(0);
  // With restoring off the remembered page 5 is ignored and the document opens at its first page.
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  LoadPanePage(0, 4);
  g_app.panes[0].zoomMode = ZoomActualSize;
  Open(1);  // replacing the document stores its view
  const FileViewState& view = Record().fileViews[MakeLowerPathKey(ten_.c_str())];
  EXPECT_EQ(view.page, 4);
  EXPECT_EQ(view.zoomMode, ZoomActualSize);
  EXPECT_NE(ReadText(Record().listPath).find("ten.pdf\tpage=4\tpanX="), std::string::npos);
  // Book mode with RevertToFit: only the page.
  g_settings.restoreBinderFileView = true;
  g_app.viewMode = ViewBook;
  Remember(two_, L"");
  // Drops the views stored so far, so the page read below must come from the save that follows.
  Record().fileViews.clear();
  Open(0);
  LoadPanePage(0, 2);
  SaveBinderFileView(-1);
  const FileViewState& book = Record().fileViews[MakeLowerPathKey(ten_.c_str())];
  EXPECT_EQ(book.page, 2);
  EXPECT_EQ(book.zoomMode, -1);
}

TEST_F(BinderEntryTest, InTwoDocumentsTheViewGoesToThePaneThatShowsTheDocument) {
  ASSERT_TRUE(OpenDocumentInPane(two_.c_str(), 0, kRegisterNothing, false, nullptr));
  // In this mode pane 1 can take a document of its own, which turns the view into two documents.
  g_app.viewMode = ViewIndependentPages;
  ASSERT_TRUE(OpenDocumentInPane(ten_.c_str(), 1, kRegisterNothing, false, nullptr));
  ASSERT_EQ(g_app.viewMode, ViewTwoDocuments);
  // The other pane is made the active one, to show that the view follows the path and not the
  // active pane.
  g_app.activePane = 0;
  Remember(ten_, L"page=6");
  RestoreBinderFileView(binder_, ten_.c_str());
  EXPECT_EQ(g_app.panes[1].currentPage, 6);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
}

TEST_F(BinderEntryTest, UnreachableEntriesAreMarkedAndClearedByAnOpen) {
  Record().files.push_back(File(L"gone.pdf"));
  Open(2);
  EXPECT_TRUE(IsBinderPathUnavailable(File(L"gone.pdf").c_str()));
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_TRUE(asked.empty());  // a beep, no message
  MarkBinderPathUnavailable(ten_.c_str());
  Open(0);
  EXPECT_FALSE(IsBinderPathUnavailable(ten_.c_str()));
  // Already shown: not opened again.
  FPDF_DOCUMENT shown = g_app.document;
  MarkBinderPathUnavailable(ten_.c_str());
  Open(0);
  EXPECT_EQ(g_app.document, shown);
  EXPECT_FALSE(IsBinderPathUnavailable(ten_.c_str()));
  // Rows that are no file rows do nothing.
  OpenBinderEntry(MakeBinderItemData(binder_, 0xFFFD), false, false);
  // Neither item names a file: 0xFFFD lies beyond the binder's rows, and the library has no binder
  // 7.
  OpenBinderEntry(MakeBinderItemData(7, 0), false, false);
}

HANDLE g_never = nullptr;
// Holds the probe's thread until the test sets the event, then reports the file as missing.
DWORD SleepingShare(const wchar_t*) {
  WaitForSingleObject(g_never, INFINITE);
  return INVALID_FILE_ATTRIBUTES;
}

TEST_F(BinderEntryTest, ASleepingShareGivesTheNetworkMessage) {
  g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetFileAttributesQueryForTesting(SleepingShare);
  KeepFileProbeThreadsForTesting(true);
  Record().files.push_back(L"\\\\nas\\docs\\a.pdf");
  g_settings.networkOpenTimeoutSeconds = 1;
  Open(2);
  // The open gave up after its time-out while the probe thread still waits. The event must be set
  // before the join, or the join would not end, and the handle may be closed only after it.
  SetEvent(g_never);
  JoinFileProbeThreadsForTesting();
  KeepFileProbeThreadsForTesting(false);
  EXPECT_EQ(LiveFileProbeCount(), 0);
  SetFileAttributesQueryForTesting(nullptr);
  CloseHandle(g_never);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, L"Network Location Unavailable");
  // rfind with position 0 matches at the start of the text only, so a result of 0 means the
  // message begins this way. One second also has to read in the singular.
  EXPECT_EQ(asked[0].text.rfind(L"This document is on a network location that didn't respond "
                                L"within 1 second.\n\n",
                                0),
            0u);
  // The mark is found although the server is written in capitals here and in lower case in the
  // entry.
  EXPECT_TRUE(IsBinderPathUnavailable(L"\\\\NAS\\docs\\a.pdf"));
}

}  // namespace
