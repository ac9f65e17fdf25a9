/*
 * Connects the binder functions to the document operations through a table of hooks, with small
 * adapters that turn a list path into the current library index at each call.
 */
#include "binders/binder_setup.h"

#include "binders/binder_entry.h"
#include "binders/binder_records.h"
#include "binders/binder_shelf.h"
#include "binders/working_documents.h"
#include "document/binder_links.h"
#include "document/internet_zone.h"

namespace {

std::wstring WorkingDocumentsListPathIfLoaded() {
  const int index = FindWorkingDocumentsBinder();
  // Empty text means that no Working Documents binder is loaded, or that it has no list file.
  return index < 0 ? std::wstring() : g_binderLibrary[static_cast<size_t>(index)].listPath;
}

bool IsBinderLoaded(const wchar_t* listPath) { return FindBinderByListPath(listPath) >= 0; }

void RestoreViewFromBinder(const wchar_t* listPath, const wchar_t* path) {
  const int binder = FindBinderByListPath(listPath);
  // A binder that is no longer loaded gives -1, and the view is left as it is.
  if (IsValidBinderIndex(binder)) RestoreBinderFileView(binder, path);
}

}  // namespace

void InstallBinderHooks() {
  BinderHooks hooks;
  hooks.saveFileView = SaveBinderFileView;
  hooks.addToWorkingDocuments = AddToWorkingDocuments;
  hooks.workingDocumentsListPath = WorkingDocumentsListPathIfLoaded;
  hooks.isBinderLoaded = IsBinderLoaded;
  hooks.restoreFileView = RestoreViewFromBinder;
  SetBinderHooks(hooks);
  InstallShelfAccess();
  SetBinderMembershipTest(IsPathInUserBinder);
}
