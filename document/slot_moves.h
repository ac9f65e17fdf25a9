// The moves of documents between slots when the display mode changes:
// entering and leaving Two Documents, and the opens in Independent Pages
// and Two Documents that switch between them. UI thread only; a pane is 0
// or 1. Each releases the panes' pages and bitmaps before a document moves.
#ifndef BRIMVALE_DOCUMENT_SLOT_MOVES_H_
#define BRIMVALE_DOCUMENT_SLOT_MOVES_H_

// Before Two Documents is left: true when pane 1's document may be closed.
// Asks first when it has unsaved changes (pane 1 is active while asked);
// false when the answer keeps it.
bool MayCloseSecondDocument();

// Moves the shared document into pane 0's slot, empties pane 1's, sets
// Two Documents with a centred divider and shows pane 0's page.
void EnterTwoDocuments();

// Empties pane 1's slot and moves pane 0's document into the shared slot;
// pane 1 takes pane 0's view rotation. The caller sets the new mode.
void LeaveTwoDocuments();

// Two Documents, pane opens the file the other pane shows: both panes come
// to share that document in Independent Pages, pane on its first page.
void ShareOtherPaneDocument(int pane);

// Independent Pages, pane opens another file: the shared document moves to
// the other pane's slot, pane's slot is left empty for the new file and the
// mode becomes Two Documents.
void SwitchToTwoDocuments(int pane);

#endif  // BRIMVALE_DOCUMENT_SLOT_MOVES_H_
