// The binder side of the shelf of unsaved changes: the rows of binder
// members with shelved changes, saving and discarding them (one entry,
// Save All, Discard All, the exit road), and the installation of the
// shelf's functions behind binders/shelf_access.h. UI thread only;
// messages go through the UI seam, owned by g_app.mainWindow.
#ifndef BRIMVALE_BINDERS_BINDER_SHELF_H_
#define BRIMVALE_BINDERS_BINDER_SHELF_H_

#include <vector>

#include "binders/shelf_access.h"

// Puts the shelf's functions behind the shelf access; InstallBinderHooks
// calls it.
void InstallShelfAccess();

// The save list the shelf access shows ("Save Changes Before Closing" or
// "Before Removing"): true to go on with the rows' ticks, false on Cancel.
// Null (no window, as in tests) goes on with every row ticked.
using ExitSaveDialog = bool (*)(std::vector<UnsavedFileRow>& rows, const wchar_t* caption);
void SetExitSaveDialog(ExitSaveDialog dialog);

// One row per shelf entry with changes, in shelf order: under the first
// binder (library order) and member that list it, label "<file name>  -
// <binder name>"; an entry no loaded binder lists gets binder and file
// index -1, its path key as path and "<file name>  -  <folder>". Labels cut
// to 355 characters. Empty in a viewer.
std::vector<UnsavedFileRow> CollectUnsavedFileRows();

// The binder tree's Discard: after a confirmation drops the member's
// shelved changes and reloads a pane that shows it. The active document
// goes through Discard Changes instead.
void DiscardBinderEntryChanges(int binder, int file);

// File > Discard All: after a confirmation drops every row's shelved
// changes and reloads the open documents among them from their files.
void DiscardAllChanges();

// File > Save All: saves every row over its file; a saved row's entry is
// dropped, a failed one keeps it (its save told the user).
void SaveAllShelvedChanges();

// The shelf's part of closing the main window: asks about open modified
// documents that no row covers, offers the rows in the save list, saves
// the ticked ones (each saved row's entry goes at once) and empties the
// shelf. False when the window must stay open (a Cancel, or a failed save
// with its message); the shelf is then as it was but for the rows saved.
// True at once in a viewer.
bool CloseShelfForExit();

#endif  // BRIMVALE_BINDERS_BINDER_SHELF_H_
