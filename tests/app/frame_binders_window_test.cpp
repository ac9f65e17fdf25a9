// The binders panel in the real frame: F3 and its command, the left
// column's split with the bookmarks panel, the tree refilled when Working
// Documents changes, the header's menu and the File menu's binder commands.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shobjidl.h>

#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "app/frame_fixture.h"
#include "app/main_frame.h"
#include "binders/binder_list.h"
#include "binders/binder_records.h"
#include "binders/binder_tree.h"
#include "binders/working_documents.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "settings/settings_file.h"

namespace {

using app_input_test::FrameTest;

// Texts of the last recorded menu by position, kept in a global because RecordMenu is a plain
// function without a context argument.
std::vector<std::wstring> g_menuTexts;
// Takes the place of showing the menu. It returns 0, as TrackPopupMenu does with TPM_RETURNCMD
// when nothing is picked, so a test can read the menu without running a command.
int RecordMenu(HMENU menu) {
  g_menuTexts.clear();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    // Zeroed for each item, so a separator, which has no text, is recorded as an empty string and
    // the indexes keep matching the menu positions.
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    g_menuTexts.push_back(text);
  }
  return 0;
}

class FrameBindersTest : public FrameTest {
 protected:
  // The base goes first, since the settings path is built from its folder. The library is copied
  // because the tests add binders to the global one.
  void SetUp() override {
    FrameTest::SetUp();
    savedLibrary_ = g_binderLibrary;
    ini_ = folder() + L"\\brimvale.ini";
    // The file starts as a bare UTF-16 little-endian byte order mark: it exists, holds no setting
    // and is marked as wide text.
    WriteTextFile(L"brimvale.ini", "\xFF\xFE");
    // ini_ is a member so that this pointer stays valid until TearDown passes null.
    SetSettingsFilePathForTesting(ini_.c_str());
  }
  // The library is put back before the tree is filled, so that the rows, which carry binder
  // indexes, match it again. The base's part comes last, the reverse of SetUp.
  void TearDown() override {
    SetBinderTreeMenuChooserForTesting(nullptr);
    g_binderLibrary = savedLibrary_;
    FillBinderTree();
    SetSettingsFilePathForTesting(nullptr);
    FrameTest::TearDown();
  }
  // A child's rectangle in the frame's client coordinates, comparable with Client(). The count of
  // 2 makes MapWindowPoints convert the RECT as its two corner points.
  RECT ChildRect(HWND child) const {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, frame(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Counts top-level rows only, one for each binder; the files below them are not counted.
  int RootCount() const {
    int count = 0;
    for (HTREEITEM item = TreeView_GetRoot(g_app.binderTree); item;
         item = TreeView_GetNextSibling(g_app.binderTree, item))
      ++count;
    return count;
  }

  std::vector<Binder> savedLibrary_;
  std::wstring ini_;
};

TEST_F(FrameBindersTest, F3ShowsThePanelBelowTheBookmarks) {
  ASSERT_NE(g_app.binderTree, nullptr);
  ASSERT_NE(g_app.binderHeader, nullptr);
  EXPECT_EQ(GetDlgCtrlID(g_app.binderTree), IDC_BINDER_TREE);
  EXPECT_EQ(GetDlgCtrlID(g_app.binderHeader), IDC_BINDER_HEADER);
  wchar_t header[64] = {};
  GetWindowTextW(g_app.binderHeader, header, 64);
  EXPECT_STREQ(header, L" Binder Library");
  EXPECT_TRUE(GetWindowLongW(g_app.binderTree, GWL_STYLE) & TVS_EDITLABELS);
  EXPECT_FALSE(IsWindowVisible(g_app.binderTree));

  SendMessageW(frame(), WM_COMMAND, IDM_VIEW_BINDERS_PANEL, 0);
  Pump();
  EXPECT_TRUE(g_app.bindersPanelVisible);
  EXPECT_TRUE(IsWindowVisible(g_app.binderTree));
  EXPECT_TRUE(IsWindowVisible(g_app.binderHeader));
  const int bottom = Client().bottom - GetStatusBarHeight();
  // Alone in the column, the binders fill it: the header takes the top 20 pixels and the tree runs
  // from there to the status bar.
  EXPECT_EQ(ChildRect(g_app.binderHeader).top, 0);
  EXPECT_EQ(ChildRect(g_app.binderTree).top, 20);
  EXPECT_EQ(ChildRect(g_app.binderTree).bottom, bottom);
  EXPECT_EQ(ChildRect(g_app.binderTree).right - ChildRect(g_app.binderTree).left,
            g_app.leftPanelWidth);

  // With the bookmarks shown the binders take the lower part.
  ToggleBookmarksPanel();
  Pump();
  int splitTop = 0, splitBottom = 0;
  // The splitter is the band between the two panels. The bookmarks tree must end at its top and
  // the binder header begin at its bottom, with the same 20 pixel header above the tree.
  ASSERT_TRUE(GetLeftPanelSplitterRange(&splitTop, &splitBottom));
  EXPECT_EQ(ChildRect(g_app.binderHeader).top, splitBottom);
  EXPECT_EQ(ChildRect(g_app.binderTree).top, splitBottom + 20);
  EXPECT_EQ(ChildRect(g_app.bookmarksTree).bottom, splitTop);

  // F3 comes through the accelerator table as the same command.
  SendMessageW(frame(), WM_COMMAND, MAKEWPARAM(IDM_VIEW_BINDERS_PANEL, 1), 0);
  Pump();
  EXPECT_FALSE(g_app.bindersPanelVisible);
  EXPECT_FALSE(IsWindowVisible(g_app.binderTree));
}

TEST_F(FrameBindersTest, WorkingDocumentsChangesRefillTheTree) {
  const int before = RootCount();
  const std::wstring list = WriteTextFile(L"Extra.lst", "");
  ASSERT_GE(LoadBinder(list.c_str()), 0);
  // Loading a binder changes the library but not the tree; the added root appears only once the
  // posted refresh message is handled.
  EXPECT_EQ(RootCount(), before);
  PostMessageW(frame(), WM_APP_REFRESH_BINDERS, 0, 0);
  Pump();
  EXPECT_EQ(RootCount(), before + 1);

  const std::wstring pdf = WritePdf(L"listed.pdf", 1);
  ASSERT_TRUE(Open(pdf));
  // Fetched after Open, because a refill replaces the items and would leave an older handle stale.
  // Opening the file put it under the first root with no refresh posted by the test, and its label
  // drops the extension.
  HTREEITEM working = TreeView_GetRoot(g_app.binderTree);
  wchar_t text[64] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = TreeView_GetChild(g_app.binderTree, working);
  item.pszText = text;
  item.cchTextMax = 64;
  ASSERT_TRUE(TreeView_GetItem(g_app.binderTree, &item));
  EXPECT_STREQ(text, L"listed");
}

TEST_F(FrameBindersTest, FileMenuCommandsAddBindersAndShowThePanel) {
  UiSeamHandler seam;
  std::vector<FileDialogRequest> requests;
  const std::wstring chosen = folder() + L"\\Made here.lst";
  // Answers the save dialog with a path, as if the user had accepted it; the open dialog below
  // answers false, a cancel. Both keep the request so that its fields can be checked.
  seam.saveFileDialog = [&](const FileDialogRequest& request, std::wstring& path) {
    requests.push_back(request);
    path = chosen;
    return true;
  };
  seam.openFileDialog = [&](const FileDialogRequest& request, std::vector<std::wstring>& paths) {
    requests.push_back(request);
    paths.clear();
    return false;
  };
  // Declared after seam and the locals its lambdas refer to, so it is destroyed before them.
  ScopedUiSeamHandler scoped(&seam);
  SendMessageW(frame(), WM_COMMAND, IDM_FILE_ADD_NEW_BINDER, 0);
  Pump();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, L"Add New Binder");
  EXPECT_EQ(requests[0].defaultExtension, L"lst");
  EXPECT_EQ(requests[0].initialFolder, std::wstring(g_app.bindersFolder));
  ASSERT_EQ(requests[0].filters.size(), 2u);
  EXPECT_EQ(requests[0].filters[0].name, L"Binder Files (*.lst)");
  EXPECT_TRUE(requests[0].hasClientId);
  EXPECT_EQ(requests[0].clientId.Data1, 0xA2B41C9Eu);
  EXPECT_TRUE(requests[0].options & FOS_OVERWRITEPROMPT);
  const int index = FindBinderByListPath(chosen.c_str());
  ASSERT_GE(index, 0);
  EXPECT_TRUE(g_app.bindersPanelVisible);
  TVITEMW item = {};
  item.mask = TVIF_PARAM;
  // The new binder must also be selected. Its row is identified by lParam, which packs the
  // binder's index with the row kind, so the index is looked up by list path first.
  item.hItem = TreeView_GetSelection(g_app.binderTree);
  ASSERT_TRUE(TreeView_GetItem(g_app.binderTree, &item));
  EXPECT_EQ(static_cast<uint32_t>(item.lParam), MakeBinderItemData(index, kBinderRowHeader));

  SendMessageW(frame(), WM_COMMAND, IDM_FILE_ADD_EXISTING_BINDER, 0);
  Pump();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].title, L"Add Existing Binder");
  EXPECT_TRUE(requests[1].options & FOS_ALLOWMULTISELECT);
}

TEST_F(FrameBindersTest, TheHeadersRightButtonOpensTheLibraryMenu) {
  SetBinderTreeMenuChooserForTesting(RecordMenu);
  // Emptied first, so that texts left by an earlier test cannot pass for this menu. The button
  // message is sent, so the menu has been recorded when the call returns.
  g_menuTexts.clear();
  SendMessageW(g_app.binderHeader, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_FALSE(g_menuTexts.empty());
  EXPECT_EQ(g_menuTexts.front(), L"Add New Binder...");
  EXPECT_EQ(g_menuTexts.back(), L"Close All Custom Binders");
}

}  // namespace
