// Markup keys and commands of the real frame: Space and Ctrl+Space over a
// selection, Mark Up (Ctrl+M) and Esc, the bookmarks panel command.
#include <gtest/gtest.h>
#include <windows.h>

#include "annotations/note_tooltip.h"
#include "annotations/tool_windows.h"
#include "app/commands.h"
#include "app/frame_fixture.h"
#include "document/app_state.h"
#include "document/open_document.h"
#include "fpdf_annot.h"

namespace app_input_test {
namespace {

// Drives the real frame with keys and WM_COMMAND messages and reads the result back from g_app,
// from the annotation list of the page in pane 0 and from the globals of the tool windows.
// AnnotationCount and Subtype take the page handle from pane 0 at each call, so they follow
// whatever document is open there. Text is marked in two steps: SelectAll makes a selection, then
// a Space key turns it into an annotation and uses the selection up.
class FrameMarkup : public FrameTest {
 protected:
  int AnnotationCount() const {
    // With no page the count is -1, which keeps that case apart from a page that has 0
    // annotations.
    const FPDF_PAGE page = g_app.panes[0].pdfPage;
    return page ? FPDFPage_GetAnnotCount(page) : -1;
  }
  int Subtype(int index) const {
    FPDF_ANNOTATION annotation = FPDFPage_GetAnnot(g_app.panes[0].pdfPage, index);
    const int subtype = annotation ? FPDFAnnot_GetSubtype(annotation) : -1;
    // FPDFPage_GetAnnot gives a handle that its caller has to close. The subtype is read first,
    // because the handle is no longer valid afterwards.
    if (annotation) FPDFPage_CloseAnnot(annotation);
    return subtype;
  }
  void SelectAll() {
    // Ctrl has to be in the key state while the 'A' key is handled. The hold ends on return, so
    // the next key comes without it.
    HeldKeys ctrl({VK_CONTROL});
    KeyDown('A');
  }
};

TEST_F(FrameMarkup, SpaceHighlightsAndCtrlSpaceStrikesTheSelection) {
  ASSERT_TRUE(Open(WritePdf(L"marks.pdf", 2)));
  KeyDown(VK_SPACE);  // no selection: nothing
  EXPECT_EQ(AnnotationCount(), 0);
  SelectAll();
  ASSERT_TRUE(g_app.selection.active);
  KeyDown(VK_SPACE);
  ASSERT_EQ(AnnotationCount(), 1);
  EXPECT_EQ(Subtype(0), FPDF_ANNOT_HIGHLIGHT);
  EXPECT_TRUE(g_app.modified);
  EXPECT_FALSE(g_app.selection.active);
  // The highlight cleared the selection, so it is made again; without one, Space adds nothing, as
  // the first press showed.
  SelectAll();
  {
    HeldKeys ctrl({VK_CONTROL});
    KeyDown(VK_SPACE);
  }
  ASSERT_EQ(AnnotationCount(), 2);
  EXPECT_EQ(Subtype(1), FPDF_ANNOTATION_SUBTYPE(FPDF_ANNOT_STRIKEOUT));
}

// A hand-off or queued work opens another document with no command or
// input of the frame's: the note shown for the old one goes.
TEST_F(FrameMarkup, ANoteTipGoesWhenAnotherDocumentOpens) {
  const std::wstring other = WritePdf(L"other.pdf", 1);
  ASSERT_TRUE(Open(WritePdf(L"noted.pdf", 1)));
  FPDF_PAGE page = g_app.panes[0].pdfPage;
  const float width = FPDF_GetPageWidthF(page);
  const float height = FPDF_GetPageHeightF(page);
  FPDF_ANNOTATION annotation = FPDFPage_CreateAnnot(page, FPDF_ANNOT_HIGHLIGHT);
  ASSERT_NE(annotation, nullptr);
  // The corners go top left, top right, bottom left, bottom right, and the quad spans the whole
  // page.
  const FS_QUADPOINTSF quad = {0, height, width, height, 0, 0, width, 0};
  FPDFAnnot_AppendAttachmentPoints(annotation, &quad);
  const FS_RECTF rect = {0, height, width, 0};
  FPDFAnnot_SetRect(annotation, &rect);
  const std::u16string note = u"a note";
  FPDFAnnot_SetStringValue(annotation, "Contents", reinterpret_cast<FPDF_WIDESTRING>(note.c_str()));
  FPDFPage_CloseAnnot(annotation);
  RECT client = {};
  GetClientRect(frame(), &client);
  // Probes the client area on a 40 pixel grid instead of working out where the page lies. Both
  // loops stop at the first hit, when hoveredAnnot goes from negative to an index.
  for (int y = 40; y < client.bottom && g_markupNoteTooltip.hoveredAnnot < 0; y += 40)
    for (int x = 40; x < client.right && g_markupNoteTooltip.hoveredAnnot < 0; x += 40)
      ShowMarkupNoteTooltip(x, y);
  ASSERT_EQ(g_markupNoteTooltip.hoveredAnnot, 0);
  ASSERT_TRUE(OpenDocumentInPane(other.c_str(), 0, kRegisterNothing, false, nullptr));
  EXPECT_EQ(g_markupNoteTooltip.hoveredAnnot, -1);
}

TEST_F(FrameMarkup, MarkUpCommandTogglesItsWindowAndEscClosesIt) {
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_MARK_UP, 0);
  ASSERT_NE(g_markupPalette.window, nullptr);
  EXPECT_EQ(GetWindow(g_markupPalette.window, GW_OWNER), frame());
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_MARK_UP, 0);
  EXPECT_EQ(g_markupPalette.window, nullptr);
  // The second command closed the window, so it is opened once more to give Esc something to
  // close.
  SendMessageW(frame(), WM_COMMAND, IDM_EDIT_MARK_UP, 0);
  ASSERT_NE(g_markupPalette.window, nullptr);
  KeyDown(VK_ESCAPE);
  EXPECT_EQ(g_markupPalette.window, nullptr);
}

TEST_F(FrameMarkup, BookmarksPanelCommandShowsAndHidesTheTree) {
  ASSERT_NE(g_app.bookmarksTree, nullptr);
  ASSERT_FALSE(g_app.bookmarksVisible);
  SendMessageW(frame(), WM_COMMAND, IDM_VIEW_BOOKMARKS_PANEL, 0);
  EXPECT_TRUE(g_app.bookmarksVisible);
  EXPECT_TRUE(IsWindowVisible(g_app.bookmarksTree));
  EXPECT_TRUE(IsWindowVisible(g_app.bookmarksHeader));
  SendMessageW(frame(), WM_COMMAND, IDM_VIEW_BOOKMARKS_PANEL, 0);
  EXPECT_FALSE(g_app.bookmarksVisible);
  EXPECT_FALSE(IsWindowVisible(g_app.bookmarksTree));
}

}  // namespace
}  // namespace app_input_test
