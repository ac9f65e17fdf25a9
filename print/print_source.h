// The file a print child prints, and the document the in-process fallback
// prints: the open document as the view shows it, pending rotations and
// placed items included, without changing the open document. UI thread
// only.
#ifndef BRIMVALE_PRINT_PRINT_SOURCE_H_
#define BRIMVALE_PRINT_PRINT_SOURCE_H_

#include <string>
#include <vector>

#include "fpdfview.h"

// The active document's shelf copy as print source, when the document
// belongs to a binder: a modified one is shelved first. False when it has
// no binder, the shelving fails or the copy is missing; the caller then
// prints a copy of its own.
bool FindShelfPrintSource(std::wstring* path);

// True when the active document has changes its file does not hold: its
// modified flag, rotations not yet written into its pages, or shelved
// changes.
bool ActiveDocumentNeedsPrintCopy();

// A copy of the active document, loaded from memory, with its pending
// placed items, the view rotation and pending page rotations written into
// its pages. The copy's
// bytes live in *buffer, which must outlive the document. Returns null
// without an active document or when the copy cannot be made or loaded.
// The caller closes the document with FPDF_CloseDocument, then frees buffer.
FPDF_DOCUMENT MakePrintDocument(std::vector<unsigned char>* buffer);

// Writes MakePrintDocument's copy to a new file of a unique name in the
// user's temporary folder (never an existing file). Returns its path, or
// an empty string on failure, when nothing is left behind.
std::wstring WritePrintCopy();

// Chooses the file the child prints: the active file itself when it holds
// every change, else its shelf copy, else a temporary copy (WritePrintCopy)
// that *toDelete names too. False, with nothing left behind, when there is
// no active path or no copy can be made.
bool PreparePrintSource(std::wstring* source, std::wstring* toDelete);

#endif  // BRIMVALE_PRINT_PRINT_SOURCE_H_
