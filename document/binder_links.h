// Which binder each open document came from (DocumentBinderMap), and the
// calls by which the document operations reach the binders above them
// without including them. UI thread only.
#ifndef BRIMVALE_DOCUMENT_BINDER_LINKS_H_
#define BRIMVALE_DOCUMENT_BINDER_LINKS_H_

#include <string>

#include "document/path_keys.h"

// Document path key -> listPath of the binder it was opened from.
using DocumentBinderMap = PathKeyMap<std::wstring>;
extern DocumentBinderMap g_documentBinders;

// Sets the link; an empty document path does nothing.
void RememberDocumentBinder(const wchar_t* documentPath, const wchar_t* listPath);
// The linked listPath; empty when none or the path is empty.
std::wstring LookupDocumentBinder(const wchar_t* documentPath);
void ForgetDocumentBinder(const wchar_t* documentPath);

// Installed by the binders at start-up; a null member does nothing.
struct BinderHooks {
  // Stores the view of the pane (-1 the active pane) in its binder.
  void (*saveFileView)(int pane) = nullptr;
  // Registers an opened or added path in Working Documents (registerMode).
  void (*addToWorkingDocuments)(const wchar_t* path, int registerMode) = nullptr;
  // The Working Documents binder's listPath; empty when it does not exist.
  std::wstring (*workingDocumentsListPath)() = nullptr;
  // True when a loaded binder has listPath.
  bool (*isBinderLoaded)(const wchar_t* listPath) = nullptr;
  // Applies the view the loaded binder of listPath remembers for path.
  void (*restoreFileView)(const wchar_t* listPath, const wchar_t* path) = nullptr;
};
void SetBinderHooks(const BinderHooks& hooks);
const BinderHooks& GetBinderHooks();

#endif  // BRIMVALE_DOCUMENT_BINDER_LINKS_H_
