// Binder records, the process-wide list of loaded binders and the set of
// member paths that could not be reached. UI thread only.
#ifndef BRIMVALE_BINDERS_BINDER_RECORDS_H_
#define BRIMVALE_BINDERS_BINDER_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "document/path_keys.h"

constexpr int kMaxUserBinders = 50;
constexpr int kMaxBinderFiles = 1000;  // additions stop here; a file read is taken whole
constexpr wchar_t kWorkingDocumentsName[] = L"Working Documents";
constexpr wchar_t kWorkingDocumentsFileName[] = L"WorkingDocs.lst";

// The remembered view of one member file.
struct FileViewState {
  int32_t page = 0;  // 0-based
  float panX = 0;    // pixels, as PaneState.panX
  float panY = 0;
  float zoom = 1.0f;      // pixels per point
  int32_t zoomMode = -1;  // ZoomMode 0..3; -1 = no full view stored
  bool bold = false;      // the file's tree row is drawn bold
  bool hasPage = false;   // a page is stored
};

// One loaded binder file.
struct Binder {
  std::wstring name;                    // file stem, or "Working Documents"
  std::wstring listPath;                // the .lst; empty only for a viewer's Working Documents
  std::vector<std::wstring> files;      // member paths as written, display order
  PathKeyMap<FileViewState> fileViews;  // by MakeLowerPathKey of a member
  bool collapsed = false;
  bool bold = false;
  bool isWorkingDocuments = false;
  // The list file was read as binder text or written by us: only then may
  // it be rewritten.
  bool fileValidated = false;
};

// Working Documents at index 0 once the start-up load has run, then the
// user binders in [Binders] order.
extern std::vector<Binder> g_binderLibrary;

// While set, SaveBinderList does nothing.
extern bool g_binderListWriteSuppressed;

// Path keys of members whose last open failed or did not answer.
extern PathKeySet g_unavailableBinderPaths;

// Index of the first binder whose listPath equals listPath (case folded);
// -1 when none or listPath is null.
int FindBinderByListPath(const wchar_t* listPath);
// Index of the first Working Documents binder, -1 when none.
int FindWorkingDocumentsBinder();
bool IsValidBinderIndex(int binder);
bool IsValidBinderEntryIndex(int binder, int file);
// Index of path among the binder's files (case folded), -1 when absent.
int FindBinderFile(const Binder& binder, const wchar_t* path);
// True when a user binder (not Working Documents) lists path (case folded).
bool IsPathInUserBinder(const wchar_t* path);

bool IsBinderPathUnavailable(const wchar_t* path);
void MarkBinderPathUnavailable(const wchar_t* path);
void ClearBinderPathUnavailable(const wchar_t* path);

#endif  // BRIMVALE_BINDERS_BINDER_RECORDS_H_
