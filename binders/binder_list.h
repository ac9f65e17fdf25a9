// Loading binders into the library, the [Binders] list of the settings
// file, the start-up load and the Working Documents record. UI thread only;
// messages go through the UI seam, owned by g_app.mainWindow.
#ifndef BRIMVALE_BINDERS_BINDER_LIST_H_
#define BRIMVALE_BINDERS_BINDER_LIST_H_

#include <string>
#include <vector>

constexpr int kBinderLoadFailed = -1;
constexpr int kBinderLimitReached = -2;

// Loads a .lst file and returns its index; the index of an already loaded
// binder with that path; kBinderLoadFailed for an empty path, a file that
// is not a .lst or does not read as binder text; kBinderLimitReached after
// the "Binder Limit" message when 50 user binders are loaded.
int LoadBinder(const wchar_t* listPath);

// Writes [Binders] Count and Path0 .. Path<max(n, 20) - 1>: the loaded
// binders, then the listed ones the last read of the list could not reach
// or read (up to 50 in all), so that they are tried again. Nothing while
// g_binderListWriteSuppressed is set, without a settings path, or in a
// read-only viewer.
void SaveBinderList();

// Rebuilds the library from the [Binders] list: Working Documents kept as
// it is, each listed binder read again (a loaded record is kept when its
// read fails), a path listed twice taken once, unlisted binders dropped.
void ReloadBinderList();

// Re-reads one binder's file, or drops the binder when its file is gone or
// does not answer (one that does not answer stays in the settings' list).
// False for an invalid index, an empty listPath or a failed read (the
// binder is then unchanged).
bool ReloadBinderFromFile(int binder);

// Inserts the Working Documents binder at index 0 when there is none (read
// from its file when RestoreOpenDocs is on; else its file is deleted).
void EnsureWorkingDocumentsBinder();

// The data folder's "WorkingDocs.lst"; empty when the data folder is unknown.
std::wstring GetWorkingDocumentsListPath();
bool IsWorkingDocumentsListPath(const wchar_t* path);

// The binder part of the settings load: the listed binders when
// RestoreOnLaunch is on, then Working Documents. Nothing without a
// settings path.
void LoadBinderListAtStartup();

// Loaded binders other than Working Documents.
int CountUserBinders();
// The "Binder Limit" message LoadBinder shows at the limit.
void ShowBinderLimitMessage();
// The existing binder files the [Binders] list names, in order, as
// ReloadBinderList reads them; empty without a settings path.
std::vector<std::wstring> ReadBinderListPaths();

// Tests: path stands for the Working Documents list path ("" = unknown data
// folder); null restores the real one.
void SetWorkingDocumentsListPathForTesting(const wchar_t* path);
// Tests: forgets the listed binders kept because they could not be reached.
void ClearUnreachedBindersForTesting();

#endif  // BRIMVALE_BINDERS_BINDER_LIST_H_
