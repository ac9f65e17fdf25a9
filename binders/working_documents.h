// Binder membership: Working Documents as the list of opened documents,
// adding files to binders, removing them with their prompts, and the
// further files of a multi-file drop. UI thread only; messages go through
// the UI seam, owned by g_app.mainWindow.
#ifndef BRIMVALE_BINDERS_WORKING_DOCUMENTS_H_
#define BRIMVALE_BINDERS_WORKING_DOCUMENTS_H_

#include <windows.h>

#include <string>
#include <vector>

// Posted to the frame after Working Documents changed: it rebuilds the
// binder tree.
constexpr UINT WM_APP_REFRESH_BINDERS = WM_APP + 1;

// registerMode 0 moves path to the front (inserted there while fewer than
// 1000 are listed), 1 renames an entry equal to it in place (else as 0,
// without the limit), 2 and an empty path do nothing. The list file is
// written (silently) and the tree told.
void AddToWorkingDocuments(const wchar_t* path, int registerMode);

// Appends the paths that are not members yet (case folded) while the
// binder holds fewer than 1000; writes the binder (warning on failure) and
// tells of refused paths with "Binder File Limit". Returns how many were
// added; 0 for an invalid binder.
int AddFilesToBinder(int binder, const std::vector<std::wstring>& paths);

// "Add PDFs to Binder": the file dialog, the gate for each chosen file,
// then AddFilesToBinder.
void RunAddPdfsToBinderDialog(int binder);

// True when a binder other than binder (Working Documents included) lists path.
bool IsPathInOtherBinder(const wchar_t* path, int binder);
bool BinderEntryHasShelvedChanges(int binder, int file);

// Removes one member after its prompts; true when it was removed. An open
// document linked to this binder is closed, and when it has unsaved
// changes the user chooses first to save it, keep it open or keep the member
// (not after discarding its shelved changes: it is then closed as it is).
bool RemoveFileFromBinder(int binder, int file, bool confirm);

// "Close All": empties the binder after its prompts, closing the open
// documents that came from it.
void RemoveAllDocumentsFromBinder(int binder);

// Removes one member without prompts (a Working Documents entry goes to the
// recent files first). Returns the result of writing the binder file.
bool EraseBinderEntry(int binder, int file);

// The second and later files of a drop: each that passes the gate goes to
// the front of Working Documents and leaves the recent files.
void AddFurtherDroppedFiles(const std::vector<std::wstring>& paths);

// Posts WM_APP_REFRESH_BINDERS to the frame when the binder tree exists.
void PostRefreshBinders();

#endif  // BRIMVALE_BINDERS_WORKING_DOCUMENTS_H_
