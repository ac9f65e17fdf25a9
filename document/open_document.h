// Opening documents: the one road every open takes, File > Open,
// Previous/Next in Folder and the viewer's reload from disk.
#ifndef BRIMVALE_DOCUMENT_OPEN_DOCUMENT_H_
#define BRIMVALE_DOCUMENT_OPEN_DOCUMENT_H_

#include <shobjidl.h>

#include <string>
#include <vector>

// How a successful open is recorded.
enum RegisterMode {
  kRegisterOrdinary = 0,
  kRegisterWorkingDocuments = 1,
  kRegisterNothing = 2,
};

// Opens path in pane. displayPath (null = path) is stored in the slot.
// Paths of 260 characters or more are refused. With promptSave, a modified
// document that the open would replace is asked about first. In Independent
// Pages another file switches to Two Documents; in Two Documents the file
// the other pane shows switches back to Independent Pages.
// False when the path was refused, the user cancelled or the load failed;
// every refusal has shown its own message.
bool OpenDocumentInPane(const wchar_t* path, int pane, RegisterMode registerMode, bool promptSave,
                        const wchar_t* displayPath);
// File > Open for pane.
void OpenFilesWithDialog(int pane);
// Previous (-1) or next (+1) PDF in the active document's folder.
void OpenAdjacentPdfInFolder(int step);
// True in Two Documents when folder\names[index] is the other pane's document.
bool IsFolderEntryInOtherPane(const std::wstring& folder, const std::vector<std::wstring>& names,
                              size_t index);
// Appends the item's file-system path; items without one are skipped.
void AppendShellItemPath(std::vector<std::wstring>& paths, IShellItem* item);
// Refresh from Source in a read-only viewer: reads the active document's
// file again and puts back the page (clamped to the new count), zoom, pan
// and view rotation of every pane that shows it.
void ReloadViewerDocumentKeepView();

// Folder names in the order of Previous/Next in Folder (A to Z folded).
bool FolderNameLess(const std::wstring& a, const std::wstring& b);

#endif
