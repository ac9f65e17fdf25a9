// Which document a pane shows, loading documents and pages through the
// engine, and the per-user data folders. UI thread only; a pane is 0 or 1.
#ifndef BRIMVALE_DOCUMENT_DOCUMENT_ACCESS_H_
#define BRIMVALE_DOCUMENT_DOCUMENT_ACCESS_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fpdfview.h"

// Slot rule: in Two Documents each pane uses its own slot, otherwise both
// panes use the shared slot of g_app.

// The document the pane shows; null when its slot is empty. The slot keeps
// ownership.
FPDF_DOCUMENT GetPaneDocument(int pane);

// The page count of the pane's slot.
int GetPanePageCount(int pane);

// The modified flag of the pane's slot, for reading and setting. Never null.
bool* GetPaneModifiedFlag(int pane);

// Opens a PDF file. A read-only viewer process reads the whole file into
// memory first (kept in g_viewerDocumentBuffers) and keeps no handle on the
// file. Returns null when the file cannot be opened or parsed; shows
// nothing (the caller reports with ReportPdfOpenError); a file whose first
// page cannot be loaded (a page tree that contains itself) is refused as
// FPDF_ERR_PAGE. The caller closes
// the document with CloseEngineDocument.
FPDF_DOCUMENT LoadPdfDocument(const wchar_t* path);

// The number LoadPdfDocument gave document when it was loaded (1, 2, ...),
// or 0 for a document it did not load. The engine may hand a closed
// document's handle to the next one loaded; the numbers never repeat, so
// a record keyed by handle and number cannot match a later document.
uint64_t GetDocumentSerial(FPDF_DOCUMENT document);

// The file LoadPdfDocument read document from, as it was given; empty for
// a document it did not load or one already closed.
std::wstring GetDocumentSourcePath(FPDF_DOCUMENT document);

// Closes a document of a slot (null: nothing), forgetting its kept page
// texts and the placed items bound to it first: the engine may hand the
// same handle to the next document.
void CloseEngineDocument(FPDF_DOCUMENT document);

// Tells the user, owned by g_app.mainWindow, the engine's last error, or
// the refusal of the last LoadPdfDocument.
void ReportPdfOpenError();

// Loads page pageIndex (clamped to the document) of the pane's document
// and its text page into the pane, closing the page shown before. Does
// nothing when the pane's slot has no document. A page the engine cannot
// load leaves the pane without a page, currentPage set. The bitmap is not
// touched.
void LoadPanePage(int pane, int pageIndex);

// Closes the pane's text page, then its page; both become null.
void ClosePanePage(int pane);

// Deletes the pane's page bitmap if any; bitmap null, its size 0.
void ReleasePaneBitmap(int pane);

// Fills buffer (capacity characters, 260 in practice) with the per-user
// data folder, "<Local AppData>\Brimvale\", and creates that folder. Returns
// the result of the known-folder query; on failure, or when the path does
// not fit, the buffer is empty and the result a failure code.
HRESULT GetAppDataFolder(wchar_t* buffer, size_t capacity);

// Fills g_app.stampsFolder, bindersFolder and shelfFolder with the data
// folder's "Stamps\", "Binders\" and "Shelve\" and creates those folders.
// Leaves all three empty when the data folder cannot be determined.
void InitDataFolders();

// The file-name part of the active document's path (pointing into g_app),
// or null when that path is empty.
const wchar_t* GetActiveDocumentFileName();

// True when path equals, with A to Z folded, the path of an open document:
// in Two Documents either pane slot that has a document and a path,
// otherwise the shared slot when it has a document and a path.
bool IsPathOpen(const wchar_t* path);

// Empties a slot: closes its document (the panes' pages of it must be
// closed first) and clears its page count, path, modified flag and pending
// rotations. The pane's own slot, or the shared one.
void EmptyPaneSlot(int pane);
void EmptySharedSlot();
// Moves the whole slot (document, page count, path, modified flag and
// pending rotations) from the shared slot into the pane's own, or back. A
// document already in the receiving slot is closed first; the giving slot
// is left empty.
void MoveSharedSlotToPane(int pane);
void MovePaneSlotToShared(int pane);

#endif  // BRIMVALE_DOCUMENT_DOCUMENT_ACCESS_H_
