// Adding, renaming, closing and deleting binders, and the small window that
// asks whether a binder is to be closed or deleted. UI thread only; every
// message goes through the UI seam, owned by g_app.mainWindow. In a
// read-only viewer none of these changes anything.
#ifndef BRIMVALE_BINDERS_BINDER_MANAGEMENT_H_
#define BRIMVALE_BINDERS_BINDER_MANAGEMENT_H_

#include <windows.h>

#include <string>
#include <vector>

constexpr int kCloseDeleteCancel = 0;
constexpr int kCloseDeleteClose = 1;
constexpr int kCloseDeleteDelete = 2;
constexpr int kCloseDeleteCloseButton = 5101;
constexpr int kCloseDeleteDeleteButton = 5102;

// "Add New Binder": the save dialog, then an empty .lst created (or an
// unloaded one emptied) and loaded. Refused without touching any file: at
// the binder limit (checked before the dialog), for a path already loaded,
// or one that is not a .lst.
void RunAddNewBinderDialog();
// "Add Existing Binder": the open dialog, then LoadBinder for each chosen
// file; a file that does not read as a binder is refused and left as it is.
void RunAddExistingBinderDialog();

// Spaces and tabs removed from both ends.
std::wstring TrimSpacesAndTabs(const std::wstring& text);
// The message that refuses name as a binder name, or null when it is
// acceptable. name is already trimmed.
const wchar_t* CheckBinderName(const std::wstring& name);
// The label edit's end on binder's node: trims typed (null: cancelled),
// checks it with the "Rename Binder" warnings and renames. True when the
// binder was renamed and the tree must be rebuilt.
bool ApplyBinderLabelEdit(int binder, const wchar_t* typed);
// Moves the binder's .lst to <folder>\<name>.lst and renames the record;
// the links of its open documents follow. True also when nothing had to
// change; false with its message when refused or the move failed.
bool RenameBinder(int binder, const wchar_t* name);

// Before binders leave the library: their members' shelved changes, and
// the unsaved changes of their open documents, that no remaining binder
// keeps are offered in the save list. False when the user cancelled or a
// save failed (then nothing may be dropped).
bool OfferChangesBeforeDroppingBinders(const std::vector<int>& binders);
// Removes a user binder from the library after the save list; its file
// stays. False when refused or cancelled.
bool CloseBinder(int binder);
// After the confirmation (which names the file) and the save list,
// removes the binder and deletes its file. True when deleted.
bool DeleteBinder(int binder);
// "Close All Custom Binders": every user binder after one save list.
bool CloseAllCustomBinders();
// "Refresh Binders" and a binder's "Refresh", after the save list for the
// binders either would drop.
void RefreshBinderList();
void RefreshBinder(int binder);

// The "BrimvaleCloseDelete" window: kCloseDeleteCancel, kCloseDeleteClose
// or kCloseDeleteDelete. Cancel at once while one is open or when it
// cannot be created.
int RunCloseOrDeleteBinderDialog(HWND owner, const wchar_t* binderName);
LRESULT CALLBACK CloseOrDeleteBinderWndProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

// Tests: called with the Close-or-Delete window once it is shown, before
// its loop runs; null for none.
void SetCloseOrDeleteShownHookForTesting(void (*hook)(HWND dialog));

#endif  // BRIMVALE_BINDERS_BINDER_MANAGEMENT_H_
