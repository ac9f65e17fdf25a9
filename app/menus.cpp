/*
 * Builds the frame's menu bar and the page context menu, sets their grey and check states, and
 * carries out the chosen command. Menus and OnCommand are tied together by command ids alone: most
 * labels come from the command table, and the recent documents use an id range of their own. State
 * is applied both by UpdateMenuBarStates, which walks the bar, and by OnInitMenuPopup just before
 * a popup shows. In a read-only viewer both finish with DisableEditingMenusInViewer, and OnCommand
 * tests the id again before acting. The context menu also leaves its targets in globals that
 * outlast the menu.
 */
#include "app/menus.h"

#include <cwchar>
#include <string>

#include "annotations/markup_summary.h"
#include "app/about_window.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/main_frame.h"
#include "app/menu_states.h"
#include "app/security_info_window.h"
#include "app/settings_window.h"
#include "app/shortcuts_window.h"
#include "app/startup.h"
#include "annotations/edit_text_object.h"
#include "annotations/markup_notes.h"
#include "annotations/markups.h"
#include "annotations/placed_items.h"
#include "annotations/text_input_dialog.h"
#include "annotations/tool_windows.h"
#include "binders/binder_entry.h"
#include "binders/binder_shelf.h"
#include "binders/binder_management.h"
#include "common/frame_refresh.h"
#include "common/modal_loop.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/binder_links.h"
#include "document/close_document.h"
#include "document/document_access.h"
#include "document/document_slot.h"
#include "document/file_names.h"
#include "document/open_document.h"
#include "document/page_operations.h"
#include "document/page_rotations.h"
#include "document/save_document.h"
#include "document/shelf.h"
#include "print/print_job.h"
#include "settings/settings.h"
#include "shell/user_guide.h"
#include "update/update_check.h"
#include "view/find_bar.h"
#include "view/links_history.h"
#include "view/nav_tree.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/search.h"
#include "view/text_selection.h"

namespace {

// Zero-based positions in the bar, which must match the order in which BuildMenuBar appends the
// popups; OnInitMenuPopup finds a popup through them.
enum MenuPosition { kFileMenu = 0, kEditMenu = 1, kViewMenu = 2, kModeMenu = 3 };

// For labels made at run time, such as the recent documents; the overload below looks the label
// up.
void Append(HMENU menu, int id, const wchar_t* label) { AppendMenuW(menu, MF_STRING, id, label); }
// An entry of the command table with its label and shortcut.
void Append(HMENU menu, int id) { Append(menu, id, CommandMenuText(id).c_str()); }
void Separator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

// Gives null without a bar. Callers test their own popup for null first, so two null handles never
// count as a match.
HMENU Popup(HMENU bar, int position) { return bar ? GetSubMenu(bar, position) : nullptr; }

// No copy is made here, so the pointer must be used before the slot is closed or refilled. An
// empty string means that the slot has no path.
const wchar_t* ActiveSlotPath() { return GetDocumentSlot(g_app.activePane).path; }

// Needs the ids from first to last to be consecutive. Lookup by command also searches submenus, so
// the whole bar can be passed. A checked id outside the range clears every mark.
void CheckOnly(HMENU menu, int first, int last, int checked) {
  for (int id = first; id <= last; id++)
    CheckMenuItem(menu, id, MF_BYCOMMAND | (id == checked ? MF_CHECKED : MF_UNCHECKED));
}

// The prompt comes first, so Cancel leaves the document, its binder and its view as they were. The
// binder calls come before the close because they still need the slot's path. With two documents
// only the active pane is closed; in the other modes everything is.
void CloseActiveDocument() {
  const wchar_t* path = ActiveSlotPath();
  if (PromptSaveBeforeClose(*path ? GetFileNamePart(path) : nullptr) == IDCANCEL) return;
  SaveBinderFileView(-1);
  ForgetDocumentBinder(path);
  if (g_app.viewMode == ViewTwoDocuments) {
    ClosePaneDocument(g_app.activePane);
  } else {
    CloseAllDocuments();
  }
}

void OpenActiveInSeparateViewer() {
  const wchar_t* path = ActiveSlotPath();
  if (!*path) return;
  if (!OpenInSeparateViewer(path))
    ShowMessageBox(g_app.mainWindow, L"Could not open a separate viewer window.", kProductTitle,
                   MB_OK);
}

}  // namespace

// Limits both the submenu and the ids that OnCommand takes as recent files, so offsets 0 to 9 are
// valid.
static constexpr int kMaxRecentEntries = 10;

// Adds either a submenu or, when the list is empty or switched off, a single grey entry with id 0,
// so the File menu keeps its shape.
static void AppendRecentDocuments(HMENU file) {
  const auto& recent = g_settings.recentFiles;
  if (!g_settings.recentFilesEnabled || recent.empty()) {
    AppendMenuW(file, MF_STRING | MF_GRAYED, 0, L"Recent &Documents");
    return;
  }
  HMENU submenu = CreatePopupMenu();
  for (int i = 0; i < static_cast<int>(recent.size()) && i < kMaxRecentEntries; i++) {
    // Index 0 with a file named plan.pdf gives "&1  plan.pdf": numbering starts at 1 for the
    // reader, while the id below keeps the zero-based index.
    wchar_t label[MAX_PATH + 16];
    swprintf(label, MAX_PATH + 16, L"&%d  %ls", i + 1, GetFileNamePart(recent[i].c_str()));
    Append(submenu, IDM_FILE_RECENT_BASE + i, label);
  }
  // From here the File menu owns the submenu and destroys it along with this entry.
  AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), L"Recent &Documents");
}

// The index comes from a menu id, so it is checked against the list as it is now, which may be
// shorter than when the menu was built.
static void OpenRecentFile(int index) {
  if (index < 0 || index >= static_cast<int>(g_settings.recentFiles.size())) return;
  // A copy: opening removes the path from the list.
  std::wstring path = g_settings.recentFiles[index];
  OpenDocumentInPane(path.c_str(), g_app.activePane, kRegisterOrdinary, true, nullptr);
}

// Empties and refills the same popup instead of making a new one, so the handle held by the bar
// stays valid. DeleteMenu also destroys the recent documents submenu, which RemoveMenu would leave
// behind. OnInitMenuPopup calls this at each opening, so the recent list is current.
void BuildFileMenu(HMENU file) {
  while (GetMenuItemCount(file) > 0) DeleteMenu(file, 0, MF_BYPOSITION);
  Append(file, IDM_FILE_OPEN);
  Append(file, IDM_FILE_OPEN_SEPARATE_VIEWER);
  AppendRecentDocuments(file);
  Separator(file);
  Append(file, IDM_FILE_ADD_NEW_BINDER);
  Append(file, IDM_FILE_ADD_EXISTING_BINDER);
  Separator(file);
  Append(file, IDM_FILE_PREV_IN_FOLDER);
  Append(file, IDM_FILE_NEXT_IN_FOLDER);
  Separator(file);
  Append(file, IDM_FILE_SAVE);
  Append(file, IDM_FILE_SAVE_AS);
  Append(file, IDM_FILE_SAVE_ALL);
  Append(file, IDM_FILE_DISCARD_ALL);
  Separator(file);
  Append(file, IDM_FILE_PRINT);
  Separator(file);
  Append(file, IDM_FILE_CLOSE);
  Separator(file);
  Append(file, IDM_FILE_EXIT);
}

static HMENU BuildEditMenu() {
  HMENU edit = CreatePopupMenu();
  Append(edit, IDM_EDIT_FIND);
  Separator(edit);
  Append(edit, IDM_EDIT_COPY);
  Append(edit, IDM_EDIT_PASTE);
  Append(edit, IDM_EDIT_SELECT_ALL);
  Separator(edit);
  Append(edit, IDM_EDIT_DELETE_PAGE);
  Append(edit, IDM_EDIT_INSERT_ABOVE);
  Append(edit, IDM_EDIT_INSERT_BELOW);
  Separator(edit);
  Append(edit, IDM_EDIT_MARK_UP);
  Append(edit, IDM_EDIT_FLATTEN_ANNOTATIONS);
  Append(edit, IDM_EDIT_REMOVE_ALL_ANNOTATIONS);
  Append(edit, IDM_EDIT_MARKUP_SUMMARY);
  Separator(edit);
  Append(edit, IDM_EDIT_ROTATE_DOCUMENT);
  Append(edit, IDM_EDIT_ROTATE_PAGE);
  Separator(edit);
  Append(edit, IDM_EDIT_DISCARD_CHANGES);
  Separator(edit);
  Append(edit, IDM_EDIT_SETTINGS);
  return edit;
}

static HMENU BuildViewMenu() {
  HMENU view = CreatePopupMenu();
  Append(view, IDM_VIEW_BOOKMARKS_PANEL);
  Append(view, IDM_VIEW_BINDERS_PANEL);
  Append(view, IDM_VIEW_ANNOTATION_PANEL);
  Separator(view);
  Append(view, IDM_VIEW_GROUP_MARKUPS);
  Separator(view);
  Append(view, IDM_VIEW_ZOOM_IN);
  Append(view, IDM_VIEW_ZOOM_OUT);
  Separator(view);
  Append(view, IDM_VIEW_FIT_PAGE);
  Append(view, IDM_VIEW_FIT_WIDTH);
  Append(view, IDM_VIEW_ACTUAL_SIZE);
  Append(view, IDM_VIEW_CUSTOM_FIT);
  Separator(view);
  Append(view, IDM_VIEW_PAN_SCROLL);
  Separator(view);
  Append(view, IDM_VIEW_EQUAL_PANES);
  // The View menu is built once with the bar, so g_readOnlyViewer must have its final value before
  // BuildMenuBar runs.
  if (g_readOnlyViewer) {
    Separator(view);
    Append(view, IDM_VIEW_REFRESH_FROM_SOURCE);
  }
  return view;
}

static HMENU BuildModeMenu() {
  HMENU mode = CreatePopupMenu();
  Append(mode, IDM_MODE_SINGLE_PAGE);
  Append(mode, IDM_MODE_BOOK);
  Append(mode, IDM_MODE_INDEPENDENT_PAGES);
  Append(mode, IDM_MODE_TWO_DOCUMENTS);
  return mode;
}

static HMENU BuildHelpMenu() {
  HMENU help = CreatePopupMenu();
  Append(help, IDM_HELP_USER_GUIDE);
  Append(help, IDM_HELP_SHORTCUTS);
  Append(help, IDM_HELP_SECURITY_INFO);
  Append(help, IDM_HELP_CHECK_UPDATES);
  Separator(help);
  Append(help, IDM_HELP_ABOUT);
  return help;
}

// The order of the popups here is what MenuPosition counts on; a popup inserted before Edit, for
// example, would make kEditMenu point at the wrong one.
void BuildMenuBar(HWND frame) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  BuildFileMenu(file);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildEditMenu()), L"&Edit");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildViewMenu()), L"&View");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildModeMenu()), L"&Mode");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildHelpMenu()), L"&Help");
  // Once attached, the bar and its popups are destroyed with the frame and need no cleanup here.
  SetMenu(frame, bar);
}

// Recognises the popup by comparing handles. Any other popup, such as the recent documents or the
// context menu, gets no state of its own here and goes straight to the viewer step.
void OnInitMenuPopup(HMENU popup) {
  HMENU bar = g_app.mainWindow ? GetMenu(g_app.mainWindow) : nullptr;
  const int pane = g_app.activePane;
  if (popup && popup == Popup(bar, kFileMenu)) {
    BuildFileMenu(popup);
    // Must follow the rebuild, since the newly appended entries start out enabled.
    UINT state = GetPaneDocument(pane) ? MF_ENABLED : MF_GRAYED;
    for (int id : {IDM_FILE_PREV_IN_FOLDER, IDM_FILE_NEXT_IN_FOLDER, IDM_FILE_OPEN_SEPARATE_VIEWER})
      EnableMenuItem(popup, id, MF_BYCOMMAND | state);
  } else if (popup && popup == Popup(bar, kEditMenu)) {
    EnableMenuItem(popup, IDM_EDIT_COPY,
                   MF_BYCOMMAND | (g_app.selection.active ? MF_ENABLED : MF_GRAYED));
    // Paste has the find bar as its only destination, so it is enabled only while that bar is
    // visible.
    EnableMenuItem(popup, IDM_EDIT_PASTE,
                   MF_BYCOMMAND | (g_app.findBarVisible ? MF_ENABLED : MF_GRAYED));
    // A document must keep at least one page: with 2 pages the entry is enabled, with 1 it is
    // grey.
    bool deletable = GetPaneDocument(pane) && GetPanePageCount(pane) > 1;
    EnableMenuItem(popup, IDM_EDIT_DELETE_PAGE,
                   MF_BYCOMMAND | (deletable ? MF_ENABLED : MF_GRAYED));
  }
  // Runs last so that it overrides whatever was enabled above.
  DisableEditingMenusInViewer();
}

// Takes client coordinates. Shows nothing when the point is outside the panes or the pane has no
// page loaded.
void ShowPageContextMenu(HWND frame, int x, int y) {
  const int pane = HitTestPaneAtX(x);
  // The sign test must stay first, as a negative pane would index outside the array.
  if (pane < 0 || !g_app.panes[pane].pdfPage) return;
  // Comes before the state is read: the modified and shelved tests below ask about the active
  // document, and OnCommand later acts on the active pane.
  SetActivePane(pane);
  const bool viewer = g_readOnlyViewer;
  // A selection in the other pane does not count.
  const bool selected = g_app.selection.active && g_app.selection.pane == pane;
  // Save and Discard stay available if either the open document or its shelf entry has changes.
  const bool clean = !IsActiveDocumentModified() && !ActiveDocumentHasShelvedChanges();
  // Without a label the command table's text is used; that temporary string lives until
  // AppendMenuW has returned.
  auto item = [](HMENU menu, int id, bool grayed, const wchar_t* label = nullptr) {
    AppendMenuW(menu, MF_STRING | (grayed ? MF_GRAYED : 0), id,
                label ? label : CommandMenuText(id).c_str());
  };
  HMENU menu = CreatePopupMenu();
  const int markup = HitTestMarkupAtPoint(pane, x, y);
  // Written on each showing, so a click beside all markups replaces the previous menu's target
  // with a default one.
  g_contextMarkup =
      markup >= 0 ? ContextMarkup{g_app.panes[pane].currentPage, markup} : ContextMarkup();
  if (markup >= 0) {
    // The table's label is the one for a markup that has a note.
    const bool hasNote = !GetAnnotationContents(g_contextMarkup.page, markup).empty();
    item(menu, IDM_CTX_EDIT_NOTE, viewer, hasNote ? nullptr : L"&Add Note...");
    item(menu, IDM_CTX_REMOVE_MARKUP, viewer);
    Separator(menu);
  }
  item(menu, IDM_FILE_SAVE, clean);
  item(menu, IDM_EDIT_DISCARD_CHANGES, clean);
  Separator(menu);
  item(menu, IDM_EDIT_COPY, !selected);
  item(menu, IDM_EDIT_SELECT_ALL, false);
  item(menu, IDM_CTX_HIGHLIGHT_SELECTION, !selected || viewer);
  item(menu, IDM_CTX_STRIKETHROUGH_SELECTION, !selected || viewer);
  // Set before the entry is added, because a negative character index, meaning no text at the
  // point, greys it.
  g_editTextTarget = EditTextTarget{pane, CharIndexAtClientPoint(pane, x, y)};
  item(menu, IDM_CTX_EDIT_TEXT_OBJECT, g_editTextTarget.charIndex < 0 || viewer);
  Separator(menu);
  item(menu, IDM_EDIT_DELETE_PAGE, GetPanePageCount(pane) <= 1 || viewer);
  item(menu, IDM_EDIT_INSERT_ABOVE, viewer);
  item(menu, IDM_EDIT_INSERT_BELOW, viewer);
  item(menu, IDM_EDIT_ROTATE_DOCUMENT, viewer);
  item(menu, IDM_EDIT_ROTATE_PAGE, viewer);
  if (viewer) {
    Separator(menu);
    item(menu, IDM_VIEW_REFRESH_FROM_SOURCE, false);
  }
  Separator(menu);
  item(menu, IDM_FILE_OPEN_SEPARATE_VIEWER, viewer);
  // The page menu's Close has no mnemonic.
  item(menu, IDM_FILE_CLOSE, false, L"Close\tCtrl+W");
  POINT point = {x, y};
  // TrackPopupMenu expects screen coordinates, while the hit tests above needed client ones.
  ClientToScreen(frame, &point);
  {
    // The inner block limits the modal scope to the time the menu is open; it ends before the menu
    // is destroyed.
    ScopedModalLoop modal;
    // Without TPM_RETURNCMD the choice reaches the frame as a WM_COMMAND message, not as a result
    // here. The command therefore runs after this function has moved on and relies on the globals
    // set above.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_LEFTALIGN, point.x, point.y, 0, frame, nullptr);
  }
  // This menu is attached to no window, so nothing else would free it.
  DestroyMenu(menu);
}

// Does nothing until the main window exists and has a menu bar. Items are addressed by command id,
// so their place in the submenus does not matter.
void UpdateMenuBarStates() {
  HMENU bar = g_app.mainWindow ? GetMenu(g_app.mainWindow) : nullptr;
  if (!bar) return;
  // Relies on the mode ids being consecutive and in the order of the viewMode values: a viewMode
  // of 1 checks the id one after IDM_MODE_SINGLE_PAGE.
  CheckOnly(bar, IDM_MODE_SINGLE_PAGE, IDM_MODE_TWO_DOCUMENTS,
            IDM_MODE_SINGLE_PAGE + g_app.viewMode);
  // These two entries are opposites: equal panes needs more than the single page, the annotation
  // panel needs exactly that mode.
  EnableMenuItem(bar, IDM_VIEW_EQUAL_PANES,
                 MF_BYCOMMAND | (g_app.viewMode == ViewSinglePage ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(bar, IDM_VIEW_ANNOTATION_PANEL,
                 MF_BYCOMMAND | (g_app.viewMode == ViewSinglePage ? MF_ENABLED : MF_GRAYED));
  CheckMenuItem(bar, IDM_VIEW_ANNOTATION_PANEL,
                MF_BYCOMMAND | (g_app.stampPanelVisible ? MF_CHECKED : MF_UNCHECKED));
  const UINT shelved = AnyShelfEntryHasChanges() ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(bar, IDM_FILE_SAVE_ALL, MF_BYCOMMAND | shelved);
  EnableMenuItem(bar, IDM_FILE_DISCARD_ALL, MF_BYCOMMAND | shelved);
  // The position in this array is the zoomMode value, so the order matters but the ids need not be
  // consecutive. A zoomMode outside 0 to 3 leaves all four unchecked.
  static const int kZoomCommands[4] = {IDM_VIEW_FIT_PAGE, IDM_VIEW_FIT_WIDTH, IDM_VIEW_ACTUAL_SIZE,
                                       IDM_VIEW_CUSTOM_FIT};
  int zoomMode = g_app.panes[g_app.activePane].zoomMode;
  for (int i = 0; i < 4; i++)
    CheckMenuItem(bar, kZoomCommands[i],
                  MF_BYCOMMAND | (i == zoomMode ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(bar, IDM_VIEW_PAN_SCROLL,
                MF_BYCOMMAND | (g_app.panScroll ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(bar, IDM_VIEW_GROUP_MARKUPS,
                MF_BYCOMMAND | (g_settings.markupsUnderBookmarks ? MF_CHECKED : MF_UNCHECKED));
  // Kept last, because the calls above may have enabled entries that a viewer must show grey.
  DisableEditingMenusInViewer();
}

// An id that is not in the command table counts as not refused.
bool IsCommandRefusedInViewer(int id) {
  const CommandEntry* entry = FindCommand(id);
  return entry && entry->refusedInViewer;
}

// Only greys and never enables again, so it has to run after any code that enables entries. The
// table's grey flag is separate from the refusal flag that OnCommand tests.
void DisableEditingMenusInViewer() {
  if (!g_readOnlyViewer || !g_app.mainWindow) return;
  HMENU bar = GetMenu(g_app.mainWindow);
  if (!bar) return;
  for (const CommandEntry& entry : GetCommandTable())
    if (entry.grayedInViewer) EnableMenuItem(bar, entry.id, MF_BYCOMMAND | MF_GRAYED);
}

void OnCommand(HWND frame, int id) {
  // Greying only affects the menu, so the id is tested here as well, before anything acts on it.
  if (g_readOnlyViewer && IsCommandRefusedInViewer(id)) return;
  // Recent documents form a range rather than single cases, so they are handled ahead of the
  // switch; the base id plus 2 opens index 2, the third entry.
  if (id >= IDM_FILE_RECENT_BASE && id < IDM_FILE_RECENT_BASE + kMaxRecentEntries) {
    OpenRecentFile(id - IDM_FILE_RECENT_BASE);
    return;
  }
  int pane = g_app.activePane;
  switch (id) {
    case IDM_FILE_OPEN:
      OpenFilesWithDialog(pane);
      break;
    case IDM_FILE_PREV_IN_FOLDER:
      OpenAdjacentPdfInFolder(-1);
      break;
    case IDM_FILE_NEXT_IN_FOLDER:
      OpenAdjacentPdfInFolder(+1);
      break;
    case IDM_FILE_OPEN_SEPARATE_VIEWER:
      OpenActiveInSeparateViewer();
      break;
    case IDM_FILE_CLOSE:
      CloseActiveDocument();
      break;
    case IDM_FILE_SAVE:
      SaveActiveDocument();
      break;
    case IDM_FILE_SAVE_AS:
      SaveActiveDocumentAs();
      break;
    case IDM_FILE_PRINT:
      PrintActiveDocument();
      break;
    case IDM_FILE_SAVE_ALL:
      SaveAllShelvedChanges();
      break;
    case IDM_FILE_DISCARD_ALL:
      DiscardAllChanges();
      break;
    case IDM_EDIT_DISCARD_CHANGES:
      DiscardActiveDocumentChanges();
      break;
    case IDM_EDIT_MARKUP_SUMMARY:
      // The function that opens the finished summary is handed over as a callback.
      CreateMarkupSummaryDocument(OpenInSeparateViewer);
      break;
    case IDM_EDIT_FIND:
      ShowFindBar();
      break;
    case IDM_EDIT_PASTE:
      PasteIntoFindBar();
      break;
    case IDM_EDIT_COPY:
      // Repeats the menu's condition, so the command does nothing without a selection.
      if (g_app.selection.active) CopySelectionToClipboard();
      break;
    case IDM_EDIT_SELECT_ALL:
      SelectAllOnPage(pane);
      break;
    case IDM_EDIT_ROTATE_DOCUMENT:
      RotateDocument(pane);
      break;
    case IDM_EDIT_ROTATE_PAGE:
      RotateCurrentPage(pane);
      break;
    case IDM_EDIT_DELETE_PAGE:
      DeleteCurrentPage();
      break;
    case IDM_EDIT_INSERT_ABOVE:
      InsertDocumentPages(false);
      break;
    case IDM_EDIT_INSERT_BELOW:
      InsertDocumentPages(true);
      break;
    case IDM_EDIT_MARK_UP:
      ToggleMarkupPalette();
      break;
    case IDM_EDIT_FLATTEN_ANNOTATIONS:
      FlattenDocument();
      break;
    case IDM_EDIT_REMOVE_ALL_ANNOTATIONS:
      RemoveAllAnnotations();
      break;
    case IDM_CTX_HIGHLIGHT_SELECTION:
      HighlightSelection();
      break;
    case IDM_CTX_STRIKETHROUGH_SELECTION:
      StrikeThroughSelection();
      break;
    case IDM_CTX_REMOVE_MARKUP:
      RemoveMarkupAnnotation();
      break;
    case IDM_CTX_EDIT_NOTE:
      EditAnnotationNote();
      break;
    case IDM_CTX_EDIT_TEXT_OBJECT:
      // Supplies the dialog through which EditTextObject asks for the new text; the result comes
      // back in edited.
      EditTextObject([](HWND owner, const std::wstring& initial, std::wstring& edited) {
        return RunTextInputDialog(owner, initial, edited, kEditTextCaption, kEditTextLabel, false);
      });
      break;
    case IDM_VIEW_BOOKMARKS_PANEL:
      ToggleBookmarksPanel();
      break;
    case IDM_VIEW_ANNOTATION_PANEL:
      // The panel belongs to Single Page, where the entry is enabled.
      if (g_app.viewMode == ViewSinglePage) ToggleStampPanel();
      break;
    case IDM_VIEW_BINDERS_PANEL:
      ToggleBindersPanel();
      break;
    case IDM_FILE_ADD_NEW_BINDER:
      RunAddNewBinderDialog();
      break;
    case IDM_FILE_ADD_EXISTING_BINDER:
      RunAddExistingBinderDialog();
      break;
    case IDM_VIEW_GROUP_MARKUPS:
      ToggleMarkupGrouping();
      // The check mark follows the setting only when the states are recomputed, here and after the
      // pan scroll switch.
      UpdateMenuStates();
      break;
    case IDM_FILE_EXIT:
      // Sent rather than posted, so the frame handles the close before this call returns.
      SendMessageW(frame, WM_CLOSE, 0, 0);
      break;
    case IDM_VIEW_ZOOM_IN:
      ZoomInStep(pane);
      break;
    case IDM_VIEW_ZOOM_OUT:
      ZoomOutStep(pane);
      break;
    case IDM_VIEW_FIT_PAGE:
      SetPaneZoomMode(pane, ZoomFitPage);
      break;
    case IDM_VIEW_FIT_WIDTH:
      SetPaneZoomMode(pane, ZoomFitWidth);
      break;
    case IDM_VIEW_ACTUAL_SIZE:
      SetPaneZoomMode(pane, ZoomActualSize);
      break;
    case IDM_VIEW_CUSTOM_FIT:
      SetPaneZoomMode(pane, ZoomCustomFit);
      break;
    case IDM_VIEW_EQUAL_PANES:
      // The divider is reset first so that the refit works with the new position.
      g_app.paneDividerPos = 0;
      RefitPanes();
      break;
    case IDM_VIEW_PAN_SCROLL:
      g_app.panScroll = !g_app.panScroll;
      UpdateMenuStates();
      break;
    case IDM_VIEW_REFRESH_FROM_SOURCE:
      ReloadViewerDocumentKeepView();
      break;
    case IDM_MODE_SINGLE_PAGE:
      SetViewMode(ViewSinglePage);
      break;
    case IDM_MODE_BOOK:
      SetViewMode(ViewBook);
      break;
    case IDM_MODE_INDEPENDENT_PAGES:
      SetViewMode(ViewIndependentPages);
      break;
    case IDM_MODE_TWO_DOCUMENTS:
      SetViewMode(ViewTwoDocuments);
      break;
    case IDM_HELP_CHECK_UPDATES:
      StartUpdateCheck(frame, true);
      break;
    case IDM_HELP_USER_GUIDE:
      OpenUserGuide(frame);
      break;
    case IDM_HELP_SHORTCUTS:
      ShowShortcutsDialog(frame);
      break;
    case IDM_EDIT_SETTINGS:
      ShowSettingsDialog(frame);
      break;
    case IDM_HELP_ABOUT:
      ShowAboutBox(frame);
      break;
    case IDM_HELP_SECURITY_INFO:
      ShowPdfSecurityInfoDialog(frame);
      break;
  }
}
