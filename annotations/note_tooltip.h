// The yellow tooltip that shows a markup's note while the pointer rests on
// the markup. It is keyed by the document, page and annotation it shows, so
// a page change, a note edit or a removal never leaves another markup's
// note on screen. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_NOTE_TOOLTIP_H_
#define BRIMVALE_ANNOTATIONS_NOTE_TOOLTIP_H_

#include <windows.h>

#include <cstdint>

#include "annotations/system_library.h"
#include "fpdfview.h"

struct MarkupNoteTooltip {
  HWND window = nullptr;  // null until the first note is shown
  int32_t hoveredPane = -1;
  int32_t hoveredAnnot = -1;                // -1: no note shown
  FPDF_DOCUMENT hoveredDocument = nullptr;  // the document of the shown note
  uint64_t hoveredSerial = 0;               // that document's load number
  int32_t hoveredPage = -1;                 // the page of the shown note
};
extern MarkupNoteTooltip g_markupNoteTooltip;

// Shows, moves or hides the note tooltip for client point (x, y) of the
// main window. Nothing is shown without a main window.
void ShowMarkupNoteTooltip(int x, int y);
// Hides the tooltip; its window lives until the main window goes.
void HideMarkupNoteTooltip();
// Hides the tooltip when the pane it was shown for no longer shows its
// document and page.
void HideStaleMarkupNoteTooltip();
// The main window is being destroyed: the tooltip window goes with it.
void DestroyMarkupNoteTooltip();

#endif  // BRIMVALE_ANNOTATIONS_NOTE_TOOLTIP_H_
