// Closing documents: the question asked before a document with unsaved
// changes is replaced or left, discarding changes and closing documents.
// UI thread only; a pane is 0 or 1. Every message box is owned by
// g_app.mainWindow and goes through the UI seam.
#ifndef BRIMVALE_DOCUMENT_CLOSE_DOCUMENT_H_
#define BRIMVALE_DOCUMENT_CLOSE_DOCUMENT_H_

#include <string>
#include <vector>

// True when the document of the pane's slot has unsaved changes: the slot's
// modified flag, a pending page rotation, a placed item not yet written
// into it, or a view rotation that is not a whole turn (outside Two
// Documents that of either pane, both showing the shared document). False
// when the slot has no document.
bool IsPaneDocumentModified(int pane);

// Before the active document is replaced or left: puts its changes on the
// shelf when it came from a binder (ShelveActiveDocument), else, or when
// that fails, asks whether to save it (PromptSaveBeforeClose), Yes saving
// it over its own file.
// fileName is shown in the question; null or empty asks without a name.
// Returns IDNO without asking when the active document has no unsaved
// changes, IDNO when the user declines to save, IDYES when the document was
// saved, and IDCANCEL when the user cancelled or the document still has
// unsaved changes after the answer (a failed save among them).
int ConfirmCloseDocument(const wchar_t* fileName);

// True when the active document has unsaved changes: its slot's modified
// flag, a pending page rotation, a pending placed item or a view rotation
// that is not a whole turn.
// False without an active document.
bool IsActiveDocumentModified();

// Asks whether to save the active document before it is closed; fileName
// (null or empty: none) is named in the question. Returns IDNO without
// asking when nothing is unsaved, IDNO when the user declines (its shelved
// changes are dropped), IDYES when
// the document was saved and IDCANCEL on cancel or when it still has
// unsaved changes after the save.
int PromptSaveBeforeClose(const wchar_t* fileName);

// Asks, as PromptSaveBeforeClose does, about every open document with
// unsaved changes (in Two Documents pane 0's, then pane 1's). Returns true
// when the main window may close: each was saved or the user declined to
// save it. False as soon as one answer is Cancel or a save fails. The
// active pane is the same afterwards. Always true in a read-only viewer.
// Documents whose path is among skipPaths (A to Z folded) are not asked
// about: the exit's save list offers them.
bool ConfirmCloseAllForExit(const std::vector<std::wstring>* skipPaths = nullptr);

// Edit > Discard Changes: after a confirmation, drops the active document's
// shelved changes and loads it again from its file, dropping every change
// made in memory; its binder link and remembered view come back.
void DiscardActiveDocumentChanges();

// Closes every document: every slot is emptied, pages and bitmaps released,
// rotations and modified flags cleared. The display mode stays.
void CloseAllDocuments();

// Two Documents only: closes the pane's own document and empties its slot
// (page 0, no pages, no path, no rotations, flag cleared); refreshes the
// title and status bar and repaints. The other pane is untouched.
void ClosePaneDocument(int pane);

// Closes the document open under path (A to Z folded): outside Two
// Documents everything (CloseAllDocuments), in Two Documents each pane
// whose document has that path.
void CloseDocumentByPath(const wchar_t* path);

#endif  // BRIMVALE_DOCUMENT_CLOSE_DOCUMENT_H_
