// The menu bar and the command dispatch of the frame.
#ifndef BRIMVALE_APP_MENUS_H_
#define BRIMVALE_APP_MENUS_H_

#include <windows.h>

// Builds the menu bar and attaches it to the frame.
void BuildMenuBar(HWND frame);
// Empties the File popup and appends its entries.
void BuildFileMenu(HMENU file);
// WM_INITMENUPOPUP of the frame.
void OnInitMenuPopup(HMENU popup);
// WM_COMMAND of the frame: one call into the module that owns the command.
void OnCommand(HWND frame, int id);
// WM_RBUTTONUP of the frame at client (x, y): the page context menu over a
// pane with a loaded page.
void ShowPageContextMenu(HWND frame, int x, int y);
// True for the commands that a read-only viewer ignores.
bool IsCommandRefusedInViewer(int id);
// Grays the editing commands in a viewer process.
void DisableEditingMenusInViewer();

#endif
