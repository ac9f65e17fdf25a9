// The question asked before a document with unsaved changes is replaced or
// left. UI thread only; a pane is 0 or 1.
#ifndef BRIMVALE_DOCUMENT_CLOSE_PROMPT_H_
#define BRIMVALE_DOCUMENT_CLOSE_PROMPT_H_

// True when the document of the pane's slot has unsaved changes: the slot's
// modified flag, a pending page rotation, or a view rotation that is not a
// whole turn (outside Two Documents that of either pane, both showing the
// shared document). False when the slot has no document.
bool IsPaneDocumentModified(int pane);

// Before the active document is replaced or left: asks whether to save it
// (PromptSaveBeforeClose, save_document.h), Yes saving it over its own file.
// fileName is shown in the question; null or empty asks without a name.
// Returns IDNO without asking when the active document has no unsaved
// changes, IDNO when the user declines to save, IDYES when the document was
// saved, and IDCANCEL when the user cancelled or the document still has
// unsaved changes after the answer (a failed save among them).
int ConfirmCloseDocument(const wchar_t* fileName);

#endif  // BRIMVALE_DOCUMENT_CLOSE_PROMPT_H_
