// Filling the kept page texts (document/page_text.h) of the active document
// while the program is idle, so that its first whole-document search reads
// them from memory. The fill works a page at a time between messages: it
// never runs inside a modal loop (a search, a message box, a dialog), skips
// a modified document, and stops for good for a document whose texts are
// dropped (an edit, a reload, a close). UI thread only.
#ifndef BRIMVALE_DOCUMENT_PAGE_TEXT_FILL_H_
#define BRIMVALE_DOCUMENT_PAGE_TEXT_FILL_H_

#include "fpdfview.h"

// Keeps the texts of at most maxPages pages of the active document that
// have none kept yet, in page order. Returns true when pages are left to
// fill; false when there is nothing (more) to do now: no document, a
// modified or stopped one, a modal loop running, every page kept or the
// kept texts' limit reached.
bool FillPageTexts(int maxPages);

// Fills page after page while no message waits for this thread (input,
// paint, timers, posted or sent messages); returns as soon as one does or
// nothing is left to fill. The main message loop calls it before waiting.
void FillPageTextsUntilMessage();

// No more filling for document as it is loaded now; a document loaded later
// under the same handle is filled again. DropPageTexts calls it.
void StopPageTextFill(FPDF_DOCUMENT document);

#endif  // BRIMVALE_DOCUMENT_PAGE_TEXT_FILL_H_
