#include "document/open_document.h"

#include <windows.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/page_rotations.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "support/open_view_fixture.h"
#include "support/engine_env.h"
#include "support/file_bytes.h"
#include "support/pdf_fixtures.h"
#include "view/links_history.h"

namespace {

using brimvale_test::CreateBlankDocument;
using brimvale_test::SaveDocumentToFile;
using brimvale_test::TempFolder;
using open_view_test::AppStateTest;
using open_view_test::LoadedPageWidth;
using open_view_test::UiRecorder;

// Compared with the whole message text, for a path that is too long and for a display path that is
// too long alike.
constexpr wchar_t kTooLong[] = L"The file's path is too long to open.";

// Adds a temporary folder and PDF writers to the application state fixture. The base SetUp has to
// run first, and a folder that could not be created stops the test before any path is built from
// it.
class OpenDocumentTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
  }

  // Writes a PDF of pageCount pages, page i (200 + i + widthBase) points
  // wide, and returns its path.
  std::wstring WritePdf(const std::wstring& name, int pageCount, double widthBase = 0) {
    return WritePdfAt(folder_.File(name), pageCount, widthBase);
  }
  static std::wstring WritePdfAt(const std::wstring& path, int pageCount, double widthBase = 0) {
    brimvale_test::UniqueDocument document = CreateBlankDocument(pageCount, 200 + widthBase);
    // An EXPECT is used because the ASSERT macros return without a value, which a function
    // returning a string cannot do. A failed write is reported here and the test then runs on with
    // the path.
    EXPECT_TRUE(document && SaveDocumentToFile(document.get(), path)) << "cannot write a PDF";
    return path;
  }

  // Opens path in pane as an ordinary open without a save question.
  static bool Open(const std::wstring& path, int pane = 0) {
    // The two last arguments are the ones most tests vary: false means that no save question may
    // be asked, and the null display path means that the slot records the path itself.
    return OpenDocumentInPane(path.c_str(), pane, kRegisterNothing, false, nullptr);
  }

  TempFolder folder_;
};

// --- The path check ----------------------------------------------------------

TEST_F(OpenDocumentTest, APathOf259CharactersOpensAndOneOf260IsRefused) {
  const std::wstring prefix = folder_.path() + L"\\";
  // The fill length below is an unsigned subtraction and would wrap around if the temporary
  // folder's path were too long. With a prefix of at most 248 characters, at least 7 are left for
  // the name.
  ASSERT_LT(prefix.size() + 10, 259u);
  // A prefix of 40 characters, for example, gets 215 times 'n' and the 4 characters of the
  // extension, which makes 259. With its terminating null such a path exactly fills a Windows
  // MAX_PATH buffer of 260.
  const std::wstring path259 = prefix + std::wstring(259 - prefix.size() - 4, L'n') + L".pdf";
  ASSERT_EQ(path259.size(), 259u);
  WritePdfAt(path259, 2);
  // Cutting the long path to 259 characters would give the file above.
  const std::wstring path260 = path259 + L"x";
  UiRecorder ui;

  EXPECT_FALSE(Open(path260));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kTooLong);
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(g_app.document, nullptr);

  EXPECT_TRUE(Open(path259));
  // The recorder keeps the message of the refused path, so a count that is still 1 means the
  // second open was silent.
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(g_app.document, nullptr);
  EXPECT_EQ(std::wstring(g_app.path), path259);
}

TEST_F(OpenDocumentTest, ADisplayPathOf260CharactersIsRefusedAndChangesNothing) {
  const std::wstring first = WritePdf(L"first.pdf", 1);
  ASSERT_TRUE(Open(first));
  const FPDF_DOCUMENT shown = g_app.document;
  // 3 characters for the drive, 253 for the name and 4 for the extension make 260, one more than
  // is accepted.
  const std::wstring display = L"C:\\" + std::wstring(253, L'd') + L".pdf";
  ASSERT_EQ(display.size(), 260u);
  UiRecorder ui;
  // The file itself exists and has a short path, so only the display path can be the reason for
  // the refusal.
  EXPECT_FALSE(OpenDocumentInPane(WritePdf(L"second.pdf", 1).c_str(), 0, kRegisterNothing, false,
                                  display.c_str()));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kTooLong);
  // The same handle as before shows that the check comes before the old document is closed.
  EXPECT_EQ(g_app.document, shown);
  EXPECT_EQ(std::wstring(g_app.path), first);
}

TEST_F(OpenDocumentTest, TheDisplayPathIsStoredInTheSlot) {
  const std::wstring file = WritePdf(L"copy.pdf", 1);
  // The display path names no file the test has written. It is stored as text while the pages come
  // from the first argument.
  ASSERT_TRUE(OpenDocumentInPane(file.c_str(), 0, kRegisterNothing, false, L"D:\\shown.pdf"));
  EXPECT_STREQ(g_app.path, L"D:\\shown.pdf");
}

// --- Opening in each mode ----------------------------------------------------

TEST_F(OpenDocumentTest, OpeningShowsTheFirstPageInEveryPaneOfTheMode) {
  const std::wstring file = WritePdf(L"three.pdf", 3);
  struct Case {
    ViewMode mode;
    int expected1;  // page of pane 1, -1: none loaded
  };
  // With one page per view pane 1 stays empty, in Book it takes the page after pane 0, and in
  // Independent Pages both panes start on the first page.
  const Case cases[] = {{ViewSinglePage, -1}, {ViewBook, 1}, {ViewIndependentPages, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    // Each round starts from a clean state, otherwise a page that Book loaded into pane 1 could
    // satisfy the checks of the next mode.
    open_view_test::ResetAppState();
    g_app.viewMode = c.mode;
    // Stale values on purpose: the zeros expected below can then only come from the open itself.
    g_app.panes[0].currentPage = 2;
    g_app.panes[0].viewRotation = 1;
    g_app.panes[1].viewRotation = 1;
    ASSERT_TRUE(Open(file));
    EXPECT_EQ(g_app.pageCount, 3);
    EXPECT_FALSE(g_app.modified);
    EXPECT_EQ(g_app.panes[0].currentPage, 0);
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), 200.0f);
    EXPECT_NE(g_app.panes[0].bitmap, nullptr);
    EXPECT_EQ(g_app.panes[0].viewRotation, 0);
    EXPECT_EQ(g_app.panes[1].viewRotation, 0);
    if (c.expected1 < 0) {
      EXPECT_EQ(g_app.panes[1].pdfPage, nullptr);
    } else {
      EXPECT_EQ(g_app.panes[1].currentPage, c.expected1);
      // The width confirms the page that was really loaded and not just the stored index: 201 for
      // page 1 in Book, 200 for page 0 in Independent Pages.
      EXPECT_FLOAT_EQ(LoadedPageWidth(1), 200.0f + c.expected1);
    }
  }
}

TEST_F(OpenDocumentTest, AFailedLoadKeepsTheOldDocumentInEveryMode) {
  const std::wstring missing = folder_.File(L"missing.pdf");
  const std::wstring first = WritePdf(L"first.pdf", 2);
  for (ViewMode mode : {ViewTwoDocuments, ViewSinglePage, ViewBook, ViewIndependentPages}) {
    SCOPED_TRACE(static_cast<int>(mode));
    open_view_test::ResetAppState();
    UiRecorder ui;
    g_app.viewMode = mode;
    ASSERT_TRUE(Open(first, 0));
    // GetPaneDocument finds the handle in whichever slot the mode uses, so one check serves all
    // four modes.
    const FPDF_DOCUMENT kept = GetPaneDocument(0);
    EXPECT_FALSE(Open(missing, 0));
    ASSERT_EQ(ui.messages.size(), 1u);
    // A search backwards from position 0 can only match at the start, so this is a prefix test.
    // The error number that follows is left open.
    EXPECT_EQ(ui.messages[0].text.rfind(L"Could not open PDF.\n(PDFium error ", 0), 0u);
    EXPECT_EQ(GetPaneDocument(0), kept);
    const wchar_t* path = mode == ViewTwoDocuments ? g_app.panes[0].path : g_app.path;
    EXPECT_EQ(std::wstring(path), first);
    // Page and bitmap must survive too. If the pane were emptied before the load is known to
    // succeed, the document would be kept but nothing would be shown.
    EXPECT_NE(g_app.panes[0].pdfPage, nullptr);
    EXPECT_NE(g_app.panes[0].bitmap, nullptr);
  }
}

// Independent Pages has one document for both panes. A different file in one pane therefore forces
// the shared document, with all its state, into the slot of the other pane.
TEST_F(OpenDocumentTest, AnotherFileInIndependentPagesSwitchesToTwoDocuments) {
  const std::wstring first = WritePdf(L"first.pdf", 4);
  const std::wstring second = WritePdf(L"second.pdf", 2, 50);
  g_app.viewMode = ViewIndependentPages;
  ASSERT_TRUE(Open(first));
  GoToPage(0, 2, 0);
  GoToPage(1, 3, 0);
  const FPDF_DOCUMENT shared = g_app.document;
  g_app.modified = true;  // moves along, no question
  g_app.pageRotations[1] = 2;
  UiRecorder ui;

  // The question is allowed here, and still none may appear: the modified document is not
  // replaced, it only changes its slot.
  ASSERT_TRUE(OpenDocumentInPane(second.c_str(), 1, kRegisterOrdinary, true, nullptr));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(g_app.viewMode, ViewTwoDocuments);
  // The shared slot has to be empty after the move, so that the handle is held in one place only.
  EXPECT_EQ(g_app.document, nullptr);
  EXPECT_FALSE(g_app.modified);
  EXPECT_TRUE(g_app.pageRotations.empty());
  const PaneState& left = g_app.panes[0];
  const PaneState& right = g_app.panes[1];
  // An equal handle means the document was moved and not loaded again from disk, which would have
  // lost the unsaved changes.
  EXPECT_EQ(left.document, shared);
  EXPECT_EQ(std::wstring(left.path), first);
  EXPECT_EQ(left.pageCount, 4);
  EXPECT_TRUE(left.modified);
  EXPECT_EQ(left.pageRotations.size(), 1u);
  EXPECT_EQ(left.currentPage, 2);
  // Pane 0 stays on the page it showed before: 200 plus index 2.
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 202.0f);
  EXPECT_NE(right.document, nullptr);
  EXPECT_NE(right.document, shared);
  EXPECT_EQ(std::wstring(right.path), second);
  EXPECT_EQ(right.pageCount, 2);
  EXPECT_EQ(right.currentPage, 0);
  // 200 plus the base of 50 plus index 0: the first page of the second file, although pane 1 stood
  // on index 3 before.
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 250.0f);
  EXPECT_NE(right.bitmap, nullptr);
}

TEST_F(OpenDocumentTest, TheSameFileInIndependentPagesStaysInIndependentPages) {
  const std::wstring first = WritePdf(L"first.pdf", 3);
  g_app.viewMode = ViewIndependentPages;
  ASSERT_TRUE(Open(first));
  std::wstring upper = first;
  // Only a to z are changed, because the comparison of paths folds just these letters. Windows
  // finds the file under either spelling.
  for (wchar_t& c : upper)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  ASSERT_TRUE(Open(upper, 1));
  EXPECT_EQ(g_app.viewMode, ViewIndependentPages);
  EXPECT_NE(g_app.document, nullptr);
  EXPECT_EQ(g_app.panes[1].document, nullptr);
}

// The reverse switch: once both panes show one file, the document of pane 1 becomes the shared one
// and the document pane 0 had is dropped.
TEST_F(OpenDocumentTest, TheOtherPanesFileInTwoDocumentsSwitchesToIndependentPages) {
  const std::wstring first = WritePdf(L"first.pdf", 2);
  const std::wstring second = WritePdf(L"second.pdf", 5, 50);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(first, 0));
  ASSERT_TRUE(Open(second, 1));
  GoToPage(1, 3, 0);
  PaneState& right = g_app.panes[1];
  const FPDF_DOCUMENT shown = right.document;
  // Values that differ from what a fresh open would set, so that a reset of pane 1 during the
  // switch is noticed.
  right.zoom = 1.7f;
  right.zoomMode = ZoomCustomFit;
  right.panX = 33.0f;
  right.viewRotation = 1;
  right.modified = true;
  right.pageRotations[4] = 3;

  std::wstring spelled = second;  // differs only in the case of A to Z
  // The name "second.pdf" has 10 characters, so the replacement starts at its first letter and
  // covers the 6 before the dot.
  spelled.replace(spelled.size() - 10, 6, L"SECOND");
  ASSERT_TRUE(Open(spelled, 0));
  EXPECT_EQ(g_app.viewMode, ViewIndependentPages);
  EXPECT_EQ(g_app.document, shown);
  // The path keeps the spelling under which the document was first opened, not the one passed in
  // last.
  EXPECT_EQ(std::wstring(g_app.path), second);
  EXPECT_EQ(g_app.pageCount, 5);
  EXPECT_TRUE(g_app.modified);
  EXPECT_EQ(g_app.pageRotations.size(), 1u);
  // Both pane slots must be empty after the switch, as a handle left there would refer to a
  // document that is now held by the shared slot or already closed.
  for (const PaneState& pane : g_app.panes) {
    EXPECT_EQ(pane.document, nullptr);
    EXPECT_EQ(pane.path[0], L'\0');
    EXPECT_FALSE(pane.modified);
    EXPECT_TRUE(pane.pageRotations.empty());
  }
  EXPECT_EQ(right.currentPage, 3);
  // 200 plus the base of 50 plus index 3, so pane 1 did not move.
  EXPECT_FLOAT_EQ(LoadedPageWidth(1), 253.0f);
  EXPECT_FLOAT_EQ(right.zoom, 1.7f);
  EXPECT_FLOAT_EQ(right.panX, 33.0f);
  EXPECT_EQ(g_app.panes[0].currentPage, 0);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 250.0f);
  // Pane 0 starts on the first page but takes over the quarter turn of pane 1, since both now show
  // the same document.
  EXPECT_EQ(g_app.panes[0].viewRotation, 1);
  EXPECT_NE(g_app.panes[0].bitmap, nullptr);
}

// --- Questions before replacing a document -------------------------------------

struct PromptCase {
  // Serves as the suffix of the test name, so it has to be unique and may hold only letters,
  // digits and underscores.
  const char* name;
  ViewMode mode;
  // The file goes to pane 0 in every case. This value decides whether that pane is the active one,
  // and with it the wording of the question.
  int activePane;
  int answer;
  const wchar_t* text;  // null: no question
  UINT type;
  bool opens;
};
// GoogleTest finds this function by its argument type. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class ReplacePromptTest : public OpenDocumentTest,
                          public ::testing::WithParamInterface<PromptCase> {};

constexpr wchar_t kReplaceText[] =
    L"Document \"old.pdf\" has unsaved changes.\n\nSave them before replacing it?";
constexpr wchar_t kCloseText[] =
    L"Document \"old.pdf\" has unsaved changes.\n\nSave them before closing?";

// Two Documents with the other pane active asks about replacing, the remaining cases ask about
// closing and add the question icon. No and Yes both let the open go on, Cancel stops it.
const PromptCase kPromptCases[] = {
    {"inactive_pane_no", ViewTwoDocuments, 1, IDNO, kReplaceText, MB_YESNOCANCEL, true},
    {"inactive_pane_cancel", ViewTwoDocuments, 1, IDCANCEL, kReplaceText, MB_YESNOCANCEL, false},
    // Yes saves the document to its own file, then the open goes on.
    {"inactive_pane_yes", ViewTwoDocuments, 1, IDYES, kReplaceText, MB_YESNOCANCEL, true},
    {"active_pane_no", ViewTwoDocuments, 0, IDNO, kCloseText, MB_YESNOCANCEL | MB_ICONQUESTION,
     true},
    {"active_pane_cancel", ViewTwoDocuments, 0, IDCANCEL, kCloseText,
     MB_YESNOCANCEL | MB_ICONQUESTION, false},
    {"single_page_no", ViewSinglePage, 0, IDNO, kCloseText, MB_YESNOCANCEL | MB_ICONQUESTION, true},
    {"single_page_yes", ViewSinglePage, 0, IDYES, kCloseText, MB_YESNOCANCEL | MB_ICONQUESTION,
     true},
};

TEST_P(ReplacePromptTest, AsksAboutTheModifiedDocumentOfThePane) {
  const PromptCase& c = GetParam();
  // The file name matters: both question texts quote "old.pdf" without its folder.
  const std::wstring old = WritePdf(L"old.pdf", 1);
  const std::wstring next = WritePdf(L"next.pdf", 1, 50);
  g_app.viewMode = c.mode;
  ASSERT_TRUE(Open(old, 0));
  *GetPaneModifiedFlag(0) = true;
  g_app.activePane = c.activePane;
  const FPDF_DOCUMENT before = GetPaneDocument(0);
  UiRecorder ui;
  ui.answers.push_back(c.answer);

  EXPECT_EQ(OpenDocumentInPane(next.c_str(), 0, kRegisterOrdinary, true, nullptr), c.opens);
  // One answer is queued and one message expected, so a second question after the first would fail
  // here.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, c.text);
  EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
  EXPECT_EQ(ui.messages[0].type, c.type);
  // The new file is 50 points wider than the old one, so 250 proves the replacement. After Cancel
  // the old handle and its modified flag must both remain.
  if (c.opens) {
    EXPECT_FLOAT_EQ(LoadedPageWidth(0), 250.0f);
  } else {
    EXPECT_EQ(GetPaneDocument(0), before);
    EXPECT_TRUE(*GetPaneModifiedFlag(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacePromptTest, ::testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenDocumentTest, YesToReplacingTheInactivePaneWritesItsViewRotation) {
  const std::wstring old = WritePdf(L"old.pdf", 2);
  const std::wstring next = WritePdf(L"next.pdf", 1, 50);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(old, 0));
  // No modified flag is set by the test, so the turn alone has to bring up the question.
  RotateDocument(0);  // R: the view of pane 0 turns a quarter
  g_app.activePane = 1;
  UiRecorder ui;
  ui.answers.push_back(IDYES);

  EXPECT_TRUE(OpenDocumentInPane(next.c_str(), 0, kRegisterOrdinary, true, nullptr));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, kReplaceText);
  // The file is read again from disk, so the check sees what was written and not the state in
  // memory.
  brimvale_test::UniqueDocument saved(LoadPdfDocument(old.c_str()));
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(FPDF_GetPageCount(saved.get()), 2);
  for (int i = 0; i < 2; ++i) {
    brimvale_test::UniquePage page(FPDF_LoadPage(saved.get(), i));
    ASSERT_NE(page, nullptr);
    // PDFium counts rotation in quarter turns, so 1 is 90 degrees clockwise. The turn of the view
    // has to reach both pages, not just the one shown.
    EXPECT_EQ(FPDFPage_GetRotation(page.get()), 1) << "page " << i;
  }
}

TEST_F(OpenDocumentTest, NoQuestionWithoutChangesOrWhenNotAskedFor) {
  const std::wstring old = WritePdf(L"old.pdf", 1);
  const std::wstring next = WritePdf(L"next.pdf", 1);
  UiRecorder ui;
  ASSERT_TRUE(Open(old));
  // Here the question is allowed but the document is unchanged. The second open below is the
  // opposite case, a modified document with the question switched off.
  ASSERT_TRUE(OpenDocumentInPane(next.c_str(), 0, kRegisterOrdinary, true, nullptr));
  g_app.modified = true;
  ASSERT_TRUE(OpenDocumentInPane(old.c_str(), 0, kRegisterOrdinary, false, nullptr));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenDocumentTest, ARotationCountsAsAChangeOnlyWhenItIsNotAWholeTurn) {
  const std::wstring old = WritePdf(L"old.pdf", 2);
  ASSERT_TRUE(Open(old));
  EXPECT_FALSE(IsPaneDocumentModified(0));
  g_app.panes[1].viewRotation = 1;  // outside Two Documents both panes count
  EXPECT_TRUE(IsPaneDocumentModified(0));
  g_app.panes[1].viewRotation = 0;
  g_app.pageRotations[1] = 1;
  // The pending turn belongs to the shared document, so asking through pane 1 finds it as well.
  EXPECT_TRUE(IsPaneDocumentModified(1));
  UiRecorder ui;
  // A null name selects the wording "This document" in place of a quoted file name.
  EXPECT_EQ(ConfirmCloseDocument(nullptr), IDCANCEL);  // the recorder cancels
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            L"This document has unsaved changes.\n\nSave them before closing?");
  // An index that is no pane gives false, even though the pending rotation set above still counts
  // as a change.
  EXPECT_FALSE(IsPaneDocumentModified(-1));
}

// --- The history of a pane whose document is replaced -------------------------

TEST_F(OpenDocumentTest, OpeningTheOtherPanesFileForgetsTheViewsOfTheClosedDocument) {
  const std::wstring links = folder_.File(L"links.pdf");
  ASSERT_TRUE(brimvale_test::WriteBytes(links, fixtures::LinksPdf()));
  const std::wstring other = WritePdf(L"other.pdf", 3, 50);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(links, 0));
  ASSERT_TRUE(Open(other, 1));
  // Pane 0 follows its link to page 2, recording the view of page 1.
  const fixtures::PdfBox& box = fixtures::kGoToLinkBox;
  FPDF_LINK link = FPDFLink_GetLinkAtPoint(g_app.panes[0].pdfPage, (box.left + box.right) / 2,
                                           (box.bottom + box.top) / 2);
  ASSERT_TRUE(FollowLink(0, link));
  ASSERT_EQ(g_app.panes[0].backHistory.size(), 1u);

  ASSERT_TRUE(Open(other, 0));
  ASSERT_EQ(g_app.viewMode, ViewIndependentPages);
  EXPECT_TRUE(g_app.panes[0].backHistory.empty());
  EXPECT_FALSE(LinkHistoryBack(0)) << "a view of the closed document came back";
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 250.0f);
}

// --- File > Open ---------------------------------------------------------------

TEST_F(OpenDocumentTest, FileOpenOpensTheFirstChosenFileAndActivatesItsPane) {
  const std::wstring first = WritePdf(L"first.pdf", 1);
  const std::wstring chosen = WritePdf(L"chosen.pdf", 2, 50);
  const std::wstring more = WritePdf(L"more.pdf", 1);
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(first, 0));
  UiRecorder ui;
  ui.dialogPaths = {chosen, more};
  OpenFilesWithDialog(1);
  ASSERT_EQ(ui.openRequests.size(), 1u);
  // Only these flags are masked out and compared, so the dialog may set further options without
  // failing the test.
  const DWORD wanted = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  EXPECT_EQ(ui.openRequests[0].options & wanted, wanted);
  // The first of the two chosen paths goes to the pane named in the call. The other file shows up
  // in neither pane.
  EXPECT_EQ(std::wstring(g_app.panes[1].path), chosen);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), first);
  EXPECT_EQ(g_app.activePane, 1);

  ui.dialogPaths.clear();  // cancelled: nothing changes
  // The call names pane 0, but without a chosen file pane 1 must stay active.
  OpenFilesWithDialog(0);
  EXPECT_EQ(g_app.activePane, 1);
  EXPECT_EQ(std::wstring(g_app.panes[0].path), first);
}

TEST_F(OpenDocumentTest, AppendShellItemPathTakesTheFileSystemPath) {
  const std::wstring file = WritePdf(L"item.pdf", 1);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  IShellItem* item = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHCreateItemFromParsingName(file.c_str(), nullptr, IID_PPV_ARGS(&item))));
  // The entry already present shows that paths are added at the end and the list is not replaced.
  std::vector<std::wstring> paths = {L"earlier"};
  AppendShellItemPath(paths, item);
  // A null item adds nothing, which the final size of 2 confirms.
  AppendShellItemPath(paths, nullptr);
  item->Release();
  // Only a successful CoInitializeEx may be balanced. It fails if the thread already uses another
  // threading model, and the item has to be released before this call.
  if (SUCCEEDED(com)) CoUninitialize();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[1], file);
}

// --- Previous/Next in Folder -----------------------------------------------------

TEST(FolderNameLessTest, FoldsOnlyAToZAndComparesTheRestByValue) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool less;
  };
  // Folding goes to lower case: 'z' sorts after '[', whereas an unfolded 'Z' would sort before it.
  // The accented pair is compared by value, 0xC9 before 0xE9. Names that differ only in case are
  // equal, so neither is less.
  const Case cases[] = {
      {L"alpha.pdf", L"Bravo.pdf", true}, {L"Bravo.pdf", L"charlie.pdf", true},
      {L"B.pdf", L"a.pdf", false},        {L"_x.pdf", L"Bx.pdf", true},  // '_' < 'b'
      {L"Zed.pdf", L"[x].pdf", false},    {L"\u00C9.pdf", L"\u00E9.pdf", true},
      {L"same.PDF", L"SAME.pdf", false},  {L"ab.pdf", L"abc.pdf", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderNameLess(c.a, c.b), c.less) << c.a << " " << c.b;
}

// Fills the folder in unsorted order, together with two entries that must never be reached.
class FolderTest : public OpenDocumentTest {
 protected:
  void SetUp() override {
    OpenDocumentTest::SetUp();
    // Sorted: _under, alpha, Bravo, charlie, Delta.PDF.
    for (const wchar_t* name :
         {L"charlie.pdf", L"Bravo.pdf", L"_under.pdf", L"Delta.PDF", L"alpha.pdf"})
      WritePdf(name, 1);
    // A valid PDF with the wrong extension, and below it a directory with the right one. The
    // directory would sort after Delta.PDF, so a step forward from there shows that it is left
    // out.
    WritePdf(L"notes.txt", 1);
    CreateDirectoryW(folder_.File(L"echo.pdf").c_str(), nullptr);
  }
  std::wstring Name(const wchar_t* path) const {
    const std::wstring p = path;
    // Without a backslash rfind returns npos, and adding 1 wraps to 0, so the whole string comes
    // back.
    return p.substr(p.rfind(L'\\') + 1);
  }
};

TEST_F(FolderTest, StepsThroughTheSortedFolderWithoutWrapping) {
  struct Case {
    const wchar_t* from;
    int step;
    const wchar_t* to;
  };
  // At either end the step keeps the current file. The last case opens the file in other letter
  // case and must still find its place in the list.
  const Case cases[] = {
      {L"alpha.pdf", 1, L"Bravo.pdf"},    {L"Bravo.pdf", 1, L"charlie.pdf"},
      {L"charlie.pdf", 1, L"Delta.PDF"},  {L"Delta.PDF", 1, L"Delta.PDF"},
      {L"Delta.PDF", -1, L"charlie.pdf"}, {L"alpha.pdf", -1, L"_under.pdf"},
      {L"_under.pdf", -1, L"_under.pdf"}, {L"ALPHA.PDF", 1, L"Bravo.pdf"},
  };
  UiRecorder ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " step " << c.step);
    ASSERT_TRUE(Open(folder_.File(c.from)));
    OpenAdjacentPdfInFolder(c.step);
    EXPECT_EQ(Name(g_app.path), c.to);
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FolderTest, SkipsTheFileShownInTheOtherPane) {
  g_app.viewMode = ViewTwoDocuments;
  ASSERT_TRUE(Open(folder_.File(L"alpha.pdf"), 0));
  ASSERT_TRUE(Open(folder_.File(L"Bravo.pdf"), 1));
  g_app.activePane = 0;
  // Lower case on purpose: pane 1 shows "Bravo.pdf", and the entry has to match all the same.
  // Index 2 lies past the end of this list and gives false.
  std::vector<std::wstring> names = {L"alpha.pdf", L"bravo.pdf"};
  EXPECT_TRUE(IsFolderEntryInOtherPane(folder_.path(), names, 1));
  EXPECT_FALSE(IsFolderEntryInOtherPane(folder_.path(), names, 0));
  EXPECT_FALSE(IsFolderEntryInOtherPane(folder_.path(), names, 2));

  OpenAdjacentPdfInFolder(1);
  EXPECT_EQ(Name(g_app.panes[0].path), L"charlie.pdf");
  EXPECT_EQ(Name(g_app.panes[1].path), L"Bravo.pdf");
  // Going back from charlie passes over Bravo again and ends on alpha.
  OpenAdjacentPdfInFolder(-1);
  EXPECT_EQ(Name(g_app.panes[0].path), L"alpha.pdf");

  // The other pane's file at the end of the list leaves nothing to open.
  g_app.activePane = 1;
  ASSERT_TRUE(Open(folder_.File(L"Delta.PDF"), 0));
  ASSERT_TRUE(Open(folder_.File(L"charlie.pdf"), 1));
  OpenAdjacentPdfInFolder(1);
  EXPECT_EQ(Name(g_app.panes[1].path), L"charlie.pdf");

  g_app.viewMode = ViewSinglePage;  // outside Two Documents nothing is skipped
  EXPECT_FALSE(IsFolderEntryInOtherPane(folder_.path(), names, 1));
  // Both documents still sit in the pane slots, which this mode uses.
  g_app.viewMode = ViewTwoDocuments;
}

TEST_F(FolderTest, WarnsWhenTheFolderOrTheFileIsGone) {
  struct Case {
    std::wstring path;
    const wchar_t* warning;  // null: silent
  };
  TempFolder empty;
  // A missing folder and a missing file each have their own warning. A folder without any PDF and
  // a path without a folder part are passed over silently.
  const Case cases[] = {
      {folder_.File(L"gone\\alpha.pdf"),
       L"Could not read the folder.\nIt may have been moved or renamed."},
      {folder_.File(L"renamed.pdf"),
       L"Could not locate the current file in its folder.\nIt may have been renamed or moved."},
      {empty.File(L"alone.pdf"), nullptr},
      {L"no-folder.pdf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path);
    open_view_test::ResetAppState();
    // The document is made in memory and only labelled with the path, since a file that does not
    // exist could not be opened the normal way.
    open_view_test::PutInSharedSlot(CreateBlankDocument(1), c.path.c_str());
    const FPDF_DOCUMENT shown = g_app.document;
    UiRecorder ui;
    OpenAdjacentPdfInFolder(1);
    EXPECT_EQ(g_app.document, shown);
    if (!c.warning) {
      EXPECT_TRUE(ui.messages.empty());
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.warning);
    EXPECT_EQ(ui.messages[0].caption, L"Brimvale");
    EXPECT_EQ(ui.messages[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  }
}

// --- Refresh from Source -----------------------------------------------------------

TEST_F(OpenDocumentTest, RefreshFromSourceKeepsTheViewAndClampsThePage) {
  // A viewer keeps no handle on the file, so it can be rewritten below.
  g_readOnlyViewer = true;
  const std::wstring file = WritePdf(L"viewer.pdf", 7);
  ASSERT_TRUE(Open(file));
  GoToPage(0, 6, 0);
  PaneState& pane = g_app.panes[0];
  pane.zoom = 2.0f;
  pane.zoomMode = ZoomCustomFit;
  pane.panX = -40.0f;
  pane.panY = 15.0f;

  WritePdfAt(file, 5);
  g_readOnlyViewer = false;
  // With the flag off the call does nothing: the count stays 7 although the file now has 5 pages.
  ReloadViewerDocumentKeepView();  // only a viewer reloads
  EXPECT_EQ(g_app.pageCount, 7);
  EXPECT_EQ(pane.currentPage, 6);

  g_readOnlyViewer = true;
  ReloadViewerDocumentKeepView();
  EXPECT_EQ(g_app.pageCount, 5);
  // Index 6 no longer exists among 5 pages, so the pane moves to the last one, 4, which is 204
  // points wide.
  EXPECT_EQ(pane.currentPage, 4);
  EXPECT_FLOAT_EQ(LoadedPageWidth(0), 204.0f);
  EXPECT_FLOAT_EQ(pane.zoom, 2.0f);
  EXPECT_EQ(pane.zoomMode, ZoomCustomFit);
  EXPECT_FLOAT_EQ(pane.panX, -40.0f);
  EXPECT_FLOAT_EQ(pane.panY, 15.0f);
  // 204 points times the zoom of 2 gives 408 pixels.
  EXPECT_EQ(pane.bitmapWidth, 408);  // rendered at the kept zoom
}

}  // namespace
