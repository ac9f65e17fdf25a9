// The shelf of unsaved changes of documents opened from a binder. UI thread
// only; a read-only viewer never touches it.
#ifndef BRIMVALE_DOCUMENT_SHELF_H_
#define BRIMVALE_DOCUMENT_SHELF_H_

// After every edit of the active document: marks its shelf entry.
void MarkActiveDocumentChanged();

#endif  // BRIMVALE_DOCUMENT_SHELF_H_
