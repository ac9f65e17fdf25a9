// The one road every change of a document's content takes: annotations
// added, edited or removed, text edited, pages deleted, inserted or
// rotated in place, placed items written or flattened. UI thread only.
#ifndef BRIMVALE_DOCUMENT_CONTENT_CHANGE_H_
#define BRIMVALE_DOCUMENT_CONTENT_CHANGE_H_

#include <cstdint>

#include "fpdfview.h"

// Call after document's pages, annotations or text changed: forgets its
// kept page texts and its search hits, drops the cached markup list and
// refreshes the tree, and loads again and renders every pane that shows a
// loaded page of it. A pane whose page was closed for the change is left
// to its caller. Nothing for null.
void DocumentContentChanged(FPDF_DOCUMENT document);

// DocumentContentChanged after page `page` of document was deleted: a kept
// markup list drops that page's markups and moves the later ones up a page
// instead of being read again from every page.
void DocumentPageDeleted(FPDF_DOCUMENT document, int32_t page);

#endif  // BRIMVALE_DOCUMENT_CONTENT_CHANGE_H_
