#include "document/page_text_fill.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/modal_loop.h"
#include "common/scoped_engine.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/page_text.h"
#include "fpdf_text.h"

namespace {

// A document as loaded: the engine reuses handles, the serials never repeat.
struct LoadedDocument {
  FPDF_DOCUMENT document = nullptr;
  uint64_t serial = 0;
  bool operator==(const LoadedDocument& other) const {
    return document == other.document && serial == other.serial;
  }
};

std::vector<LoadedDocument> g_stopped;
// The document being filled and the first page not looked at yet.
LoadedDocument g_filling;
int g_nextPage = 0;

bool InSomeSlot(FPDF_DOCUMENT document) {
  return document &&
         (document == SharedDocumentSlot().document || document == PaneDocumentSlot(0).document ||
          document == PaneDocumentSlot(1).document);
}

bool IsStopped(const LoadedDocument& loaded) {
  // A closed document's record goes: the engine may reuse its handle.
  g_stopped.erase(std::remove_if(g_stopped.begin(), g_stopped.end(),
                                 [](const LoadedDocument& entry) {
                                   return !InSomeSlot(entry.document) ||
                                          GetDocumentSerial(entry.document) != entry.serial;
                                 }),
                  g_stopped.end());
  return std::find(g_stopped.begin(), g_stopped.end(), loaded) != g_stopped.end();
}

// The text page a pane holds for page `page` of document, else null.
FPDF_TEXTPAGE ShownTextPage(FPDF_DOCUMENT document, int page) {
  for (int pane = 0; pane < 2; ++pane) {
    const PaneState& state = g_app.panes[pane];
    if (state.pdfPage && state.textPage && state.currentPage == page &&
        GetPaneDocument(pane) == document)
      return state.textPage;
  }
  return nullptr;
}

// Keeps the text of page `page`; false when the limit refused it. A page
// that does not load keeps nothing: a search tries it again.
bool KeepTextOf(FPDF_DOCUMENT document, int page) {
  std::wstring text;
  bool charIndexed = false;
  if (FPDF_TEXTPAGE shown = ShownTextPage(document, page)) {
    text = ExtractTextPageText(shown, &charIndexed);
  } else {
    ScopedPage loaded(FPDF_LoadPage(document, page));
    ScopedTextPage textPage(loaded ? FPDFText_LoadPage(loaded.get()) : nullptr);
    if (!textPage) return true;
    text = ExtractTextPageText(textPage.get(), &charIndexed);
  }
  KeepPageText(document, page, std::move(text), charIndexed);
  return FindKeptPageText(document, page) != nullptr;
}

}  // namespace

bool FillPageTexts(int maxPages) {
  if (ModalLoopRunning()) return false;
  const DocumentSlot slot = GetDocumentSlot(g_app.activePane);
  if (!slot.document || slot.modified) return false;
  const LoadedDocument loaded{slot.document, GetDocumentSerial(slot.document)};
  if (IsStopped(loaded)) return false;
  if (!(loaded == g_filling)) {
    g_filling = loaded;
    g_nextPage = 0;
  }
  const int count = FPDF_GetPageCount(slot.document);
  for (int filled = 0; g_nextPage < count; ++g_nextPage) {
    if (FindKeptPageText(slot.document, g_nextPage)) continue;
    if (filled == maxPages) return true;
    if (!KeepTextOf(slot.document, g_nextPage)) {
      // The limit is reached: another page would only be extracted again.
      g_stopped.push_back(loaded);
      return false;
    }
    ++filled;
  }
  return false;
}

void FillPageTextsUntilMessage() {
  while (HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0 && FillPageTexts(1)) {
  }
}

void StopPageTextFill(FPDF_DOCUMENT document) {
  const LoadedDocument loaded{document, GetDocumentSerial(document)};
  if (!document || IsStopped(loaded)) return;
  g_stopped.push_back(loaded);
}
