/*
 * Runs one note edit from start to finish: it reads the old note, shows the dialog, checks that
 * the same markup is still the target, then writes the new text. The state taken before the dialog
 * is compared with the globals after it, because the dialog's message loop can change them.
 */
#include "annotations/markup_notes.h"

#include <string>

#include "annotations/markups.h"
#include "annotations/note_tooltip.h"
#include "annotations/text_input_dialog.h"
#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"

void EditAnnotationNote() {
  if (g_readOnlyViewer || g_contextMarkup.annotIndex < 0) return;
  // A copy, because g_contextMarkup may point at another markup by the time the dialog returns.
  const ContextMarkup target = g_contextMarkup;
  FPDF_DOCUMENT document = GetPaneDocument(g_app.activePane);
  const uint64_t serial = GetDocumentSerial(document);
  const int pageCount = GetPanePageCount(g_app.activePane);
  std::wstring initial;
  // A note that cannot be read whole is never replaced from the dialog.
  if (!ReadDocumentAnnotationContents(document, target.page, target.annotIndex, &initial)) {
    ShowMessageBox(g_app.mainWindow, L"This note could not be read whole, so it cannot be edited.",
                   kProductTitle, MB_ICONWARNING | MB_OK);
    return;
  }
  HideMarkupNoteTooltip();
  std::wstring text;
  if (!RunTextInputDialog(g_app.mainWindow, initial, text, L"Annotation Note",
                          L"Note (shows on hover):", true))
    return;
  if (g_readOnlyViewer || g_contextMarkup.annotIndex < 0) return;
  // The dialog's loop may have let another document in: the note goes only
  // into the annotation the user was editing.
  FPDF_DOCUMENT now = GetPaneDocument(g_app.activePane);
  if (!now || now != document || GetDocumentSerial(now) != serial ||
      GetPanePageCount(g_app.activePane) != pageCount || g_contextMarkup.page != target.page ||
      g_contextMarkup.annotIndex != target.annotIndex)
    return;
  {
    // The page must still load before the note is written. The block closes this handle again
    // before the write below.
    ScopedPage page(FPDF_LoadPage(document, target.page));
    if (!page.get()) return;
  }
  SetDocumentAnnotationContents(document, target.page, target.annotIndex, text);
  FinishMarkupEdit();
}
