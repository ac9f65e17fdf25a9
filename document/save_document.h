// Saving documents over their own files or to new ones, the question asked
// before a document is closed, discarding changes and closing documents.
// UI thread only; a pane is 0 or 1. Every message box is owned by
// g_app.mainWindow and goes through the UI seam.
#ifndef BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_
#define BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "fpdf_save.h"
#include "fpdfview.h"

// The file-write record a save gives the engine: the engine's record with
// the file its blocks go to.
struct FileWriteRecord : FPDF_FILEWRITE {
  HANDLE file = INVALID_HANDLE_VALUE;
  uint64_t written = 0;  // bytes written so far
};

// The engine's block writer: writes the block to record->file (a
// FileWriteRecord) with one WriteFile. Returns 1 when every byte was
// written, else 0.
int WriteBlockToFile(FPDF_FILEWRITE* record, const void* data, unsigned long size);

// Writes a complete, non-incremental copy of document to path, creating or
// truncating the file (no sharing while it is written). Returns false when
// the file cannot be created or a write fails; a failed write leaves what
// was written in the file. Shows nothing.
bool SaveDocumentCopy(FPDF_DOCUMENT document, const wchar_t* path);

// The first free temporary name for an in-place save of path: path + ".tmp",
// else path + ".1.tmp", ".2.tmp" ... Returns an empty string when path is
// empty, the name would have 260 characters or more, or a thousand names
// are taken.
std::wstring ChooseTemporaryPath(const wchar_t* path);

// Writes document to a new file beside path (a name from
// ChooseTemporaryPath; an existing file is never opened) and flushes it to
// disk. Returns the file's path, or an empty string when no name is free or
// short enough, the file cannot be created or the write or flush fails; a
// half-written file is deleted.
std::wstring WriteTemporaryCopy(FPDF_DOCUMENT document, const wchar_t* path);

// Puts the file at temporary in place of the file at target (ReplaceFileW,
// which keeps the target's attributes and works while the target is open
// with delete sharing; a move when the target is gone or the file system
// cannot replace). A read-only target is never replaced. Returns false when
// the target is unchanged (or gone) and temporary is still there.
bool ReplaceFileWithTemporary(const wchar_t* temporary, const wchar_t* target);

// Saves the pane's document to target. The document is always written to
// a temporary file beside target (a name from ChooseTemporaryPath, so a
// target without one is refused), which then replaces it. When target is
// the slot's own path (A to Z folded) the document is loaded again on the
// pages the panes showed; any other target becomes the slot's path (Save
// As), and is refused while another program has it open. Pending rotations
// are not applied here. Returns true when the document was saved; on false
// the user has been told why (nothing in a read-only viewer) and the open
// document keeps its changes and its modified flag. After a failed replace
// of its own file the complete new content stays in the temporary file; a
// failed Save As leaves its target as it was and no temporary file.
bool SaveDocument(int pane, const wchar_t* target);

// File > Save: saves the active document over its own file, asking first
// about pending rotations (Cancel stops, No saves without them).
void SaveActiveDocument();

// File > Save As: asks for a file with the save dialog, then about pending
// rotations, and saves the active document there.
void SaveActiveDocumentAs();

// Shows "Could not save '<file name>':\n<reason>" (with a note that the
// changes are still on the shelf when onShelf), cut to 600 characters.
// Returns false.
bool ShowSaveFailedMessage(const std::wstring& path, const wchar_t* reason, bool onShelf);

// True when the active document has unsaved changes: its slot's modified
// flag, a pending page rotation or a view rotation that is not a whole turn.
// False without an active document.
bool IsActiveDocumentModified();

// Asks whether to save the active document before it is closed; fileName
// (null or empty: none) is named in the question. Returns IDNO without
// asking when nothing is unsaved, IDNO when the user declines, IDYES when
// the document was saved and IDCANCEL on cancel or when it still has
// unsaved changes after the save.
int PromptSaveBeforeClose(const wchar_t* fileName);

// Asks, as PromptSaveBeforeClose does, about every open document with
// unsaved changes (in Two Documents pane 0's, then pane 1's). Returns true
// when the main window may close: each was saved or the user declined to
// save it. False as soon as one answer is Cancel or a save fails. The
// active pane is the same afterwards. Always true in a read-only viewer.
bool ConfirmCloseAllForExit();

// Edit > Discard Changes: after a confirmation, loads the active document
// again from its file, dropping every change made in memory.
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

// Test seam: when set, called before each block a save writes with the
// bytes already in the file and the block's size; it returns how many bytes
// of the block the disk takes, and a block taken in part fails as on a full
// disk. An empty function (the default) lets every block through.
using SaveWriteFault = std::function<unsigned long(uint64_t written, unsigned long size)>;
void SetSaveWriteFault(SaveWriteFault fault);

#endif  // BRIMVALE_DOCUMENT_SAVE_DOCUMENT_H_
