// Document slots: the shared slot of g_app, used by both panes in Single
// Page, Book and Independent Pages, and each pane's own slot, used in Two
// Documents. A DocumentSlot refers into g_app; it owns nothing and is valid
// while g_app is. UI thread only; a pane is 0 or 1.
#ifndef BRIMVALE_DOCUMENT_DOCUMENT_SLOT_H_
#define BRIMVALE_DOCUMENT_DOCUMENT_SLOT_H_

#include <windows.h>

#include <cstdint>

#include "document/app_state.h"
#include "fpdfview.h"

struct DocumentSlot {
  FPDF_DOCUMENT& document;  // owned by the slot; null when empty
  int32_t& pageCount;
  wchar_t (&path)[MAX_PATH];  // display path
  bool& modified;
  PageRotationMap& pageRotations;  // pending, not yet in the document
};

// The shared slot.
DocumentSlot SharedDocumentSlot();
// The pane's own slot (the one Two Documents uses).
DocumentSlot PaneDocumentSlot(int pane);
// The slot the pane uses in the current view mode.
DocumentSlot GetDocumentSlot(int pane);

#endif  // BRIMVALE_DOCUMENT_DOCUMENT_SLOT_H_
