/*
 * Keeps the link from a document path to its binder's list path, and the hook table through which
 * document code calls the binders.
 */
#include "document/binder_links.h"

DocumentBinderMap g_documentBinders;

namespace {
BinderHooks g_hooks;
}

void RememberDocumentBinder(const wchar_t* documentPath, const wchar_t* listPath) {
  if (!documentPath || !documentPath[0]) return;
  // A null listPath is stored as an empty string, which LookupDocumentBinder returns just as it
  // does for an unlinked path.
  g_documentBinders[MakeLowerPathKey(documentPath)] = listPath ? listPath : L"";
}

std::wstring LookupDocumentBinder(const wchar_t* documentPath) {
  if (!documentPath || !documentPath[0]) return std::wstring();
  const auto found = g_documentBinders.find(MakeLowerPathKey(documentPath));
  return found == g_documentBinders.end() ? std::wstring() : found->second;
}

void ForgetDocumentBinder(const wchar_t* documentPath) {
  if (documentPath) g_documentBinders.erase(MakeLowerPathKey(documentPath));
}

void SetBinderHooks(const BinderHooks& hooks) { g_hooks = hooks; }

const BinderHooks& GetBinderHooks() { return g_hooks; }
