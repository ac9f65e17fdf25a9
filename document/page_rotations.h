// Pending page rotations of a pane's document slot and the view rotation of
// the panes: reading them, rotating, asking about them and writing them into
// the document's pages. UI thread only; a pane is 0 or 1. Every operation
// that changes something returns at once in a read-only viewer.
#ifndef BRIMVALE_DOCUMENT_PAGE_ROTATIONS_H_
#define BRIMVALE_DOCUMENT_PAGE_ROTATIONS_H_

#include <cstdint>
#include <string>

#include "document/app_state.h"

// True when pane shown displays the document of pane owner's slot: in Two
// Documents only owner itself, otherwise pane 0 and, in the two-pane modes,
// pane 1 as well.
bool PaneShowsDocumentOf(int shown, int owner);

// The rotation map of the pane's slot (Two Documents: the pane's own).
PageRotationMap& GetPaneRotationMap(int pane);
// Some page of the pane's document has a pending non-zero rotation.
bool HasPendingPageRotations(int pane);
// Pending quarter turns of the pane's current page, 0..3.
int GetPendingPageRotation(int pane);
// Pending + view + the loaded page's own rotation, 0..3.
int GetTotalPageRotation(int pane);

// Rotate Page: one clockwise quarter turn more for the pane's current page
// (an entry is kept even when it comes back to 0). Empties the back and
// forward history of the pane (outside Two Documents of both panes),
// renders again the panes that show that page. Does not set the modified
// flag. Nothing without a loaded page.
void RotateCurrentPage(int pane);

// Rotate Document: one clockwise quarter turn more for the pane's view
// (outside Two Documents both panes take the new value). Empties the
// histories as RotateCurrentPage does and renders the panes again. Does not
// set the modified flag. Nothing without a loaded page.
void RotateDocument(int pane);

// Writes the pane's view rotation and pending page rotations into the pages
// of the pane's document (FPDFPage_SetRotation), then empties the rotation
// map and sets the view rotation to 0 (outside Two Documents of both
// panes). Map entries beyond the page count are ignored; a page that does
// not load keeps its rotation. The panes of the document show their pages
// again. The modified flag is left as it is.
void ApplyPendingRotations(int pane);

// The question asked before a save when the pane's document has rotations
// that are not written into it. Returns IDYES without asking when nothing
// is pending, IDYES after applying them when the user answers Yes, and
// IDNO or IDCANCEL (anything but Yes or No counts as Cancel) with the
// rotations left pending.
int PromptSaveRotations(int pane);

// The lines of that question for a view rotation of viewTurns quarter turns
// and rotatedPages individually rotated pages; empty parts are left out.
std::wstring FormatRotationPromptText(int viewTurns, int rotatedPages);

// Re-keys map after page deletedPage was deleted: its entry is dropped,
// later pages move one down. The map's storage is replaced.
void ShiftPageRotationsAfterDelete(int32_t deletedPage, PageRotationMap& map);
// Re-keys map after count pages were inserted at insertPosition: every key
// at or after it (signed comparison) moves count up.
void ShiftPageRotationsAfterInsert(int32_t insertPosition, int32_t count, PageRotationMap& map);

#endif
