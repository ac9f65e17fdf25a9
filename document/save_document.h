// Saving documents over their own files (through document/atomic_write.h)
// or to new ones.
// UI thread only; a pane is 0 or 1. Every message box is owned by
// g_app.mainWindow and goes through the UI seam.
#ifndef BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_
#define BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_

#include <windows.h>

#include <string>

// Saves the pane's document to target. The document is always written to
// a temporary file beside target (a name from ChooseTemporaryPath, so a
// target without one is refused), which then replaces it. When target is
// the slot's own path (A to Z folded) the document is loaded again on the
// pages the panes showed; any other target becomes the slot's path (Save
// As), and is refused while another program has it open. Pending rotations
// are not applied here. A successful write drops the shelved changes of
// target and, on Save As, those and the binder link of the old path, unless
// the other pane of Two Documents shows that path in a document of its own.
// Returns true when the document was saved; on false
// the user has been told why (nothing in a read-only viewer) and the open
// document keeps its changes and its modified flag. After a failed replace
// of its own file the complete new content stays in the temporary file; a
// failed Save As leaves its target as it was and no temporary file.
bool SaveDocument(int pane, const wchar_t* target);

// File > Save: saves the active document over its own file, asking first
// about pending rotations (Cancel stops, No saves without them). A save
// that leaves nothing unsaved drops the document's shelved changes.
void SaveActiveDocument();

// File > Save As: asks for a file with the save dialog, then about pending
// rotations, and saves the active document there.
void SaveActiveDocumentAs();

// True when the other pane of Two Documents shows path in a document of its
// own: its changes are not pane's to drop.
bool OtherPaneHoldsPath(int pane, const std::wstring& path);

// Shows "Could not save '<file name>':\n<reason>" (with a note that the
// changes are still on the shelf when onShelf), cut to 600 characters.
// Returns false.
bool ShowSaveFailedMessage(const std::wstring& path, const wchar_t* reason, bool onShelf);

#endif  // BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_
