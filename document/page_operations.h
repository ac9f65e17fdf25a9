// Changing the page structure of the active document: deleting the current
// page and inserting the pages of another PDF above or below it. The change
// is made in the document in memory at once and sets its modified flag;
// pending page rotations and the remembered views of the panes' histories
// are re-keyed with it. UI thread only. Every message box and the file
// dialog go through the UI seam, owned by g_app.mainWindow. Both operations
// return at once in a read-only viewer or without an active document.
#ifndef BRIMVALE_DOCUMENT_PAGE_OPERATIONS_H_
#define BRIMVALE_DOCUMENT_PAGE_OPERATIONS_H_

#include <cstdint>

#include "document/placed_item.h"

// Delete Page: after the user confirms, deletes the active pane's current
// page. A document of one page is refused with a message. The panes of the
// document stay on their pages (the one after the deleted page moves down
// one) within the new page count. When the engine leaves the page count as
// it was (a page tree it cannot change), the rotations, the selected placed
// item and the modified flag stay as they were and the panes show their
// pages again.
void DeleteCurrentPage();

// Insert Document Above (below false) or Below (true): asks for a PDF with
// the open dialog and inserts all its pages before or after the active
// pane's current page. The active pane shows the first inserted page, the
// other pane of the document keeps showing its page. A file that cannot be
// opened, has no pages or cannot be imported is reported and the document
// is left as it was, except that pages the engine did insert before failing
// stay in it (the document is then modified).
void InsertDocumentPages(bool below);

// Re-key the placed items of a document after a page was deleted (its
// items go, later pages move down one) or count pages were inserted at
// insertPosition (pages from there on move up by count). The vectors are
// moved, not copied.
void ShiftPlacedItemsAfterDelete(int32_t deletedPage, PlacedItemMap& map);
void ShiftPlacedItemsAfterInsert(int32_t insertPosition, int32_t count, PlacedItemMap& map);

#endif  // BRIMVALE_DOCUMENT_PAGE_OPERATIONS_H_
