/*
 * Holds the frame's commands as one constant array and answers lookups in it by identifier.
 * FindCommand does the search, CommandMenuText builds on it to make the text of a menu item, and
 * GetCommandTable hands out the whole array for callers that walk it. The array is fixed at
 * compile time, so pointers and spans into it stay valid for the whole run, and the functions keep
 * no state between calls.
 */
#include "app/command_table.h"

#include "app/commands.h"

namespace {

// These two names stand for true in the last two columns, so that a row shows which of the two
// flags it sets: kRefused belongs in the fourth place and kGrayed in the fifth.
constexpr bool kRefused = true;
constexpr bool kGrayed = true;

// The two viewer flags are independent. The IDM_CTX_ rows are refused without being grayed, while
// Save All, Discard All and Open in Separate Viewer are grayed without being refused. The shortcut
// column is display text: changing it here alters what the menu shows, not which key works.
// Identifiers have to be unique, because a lookup stops at the first match.
constexpr CommandEntry kCommands[] = {
    {IDM_FILE_OPEN, L"&Open...", L"Ctrl+O", false, false},
    {IDM_FILE_PREV_IN_FOLDER, L"&Previous in Folder", L"Ctrl+[", false, false},
    {IDM_FILE_NEXT_IN_FOLDER, L"&Next in Folder", L"Ctrl+]", false, false},
    {IDM_FILE_PRINT, L"&Print...", L"Ctrl+P", false, false},
    {IDM_FILE_CLOSE, L"&Close", L"Ctrl+W", false, false},
    {IDM_FILE_ADD_NEW_BINDER, L"Add &New Binder...", nullptr, false, false},
    {IDM_FILE_ADD_EXISTING_BINDER, L"Add &Existing Binder...", nullptr, false, false},
    {IDM_FILE_EXIT, L"E&xit", nullptr, false, false},
    {IDM_FILE_OPEN_SEPARATE_VIEWER, L"Open in Separate &Viewer", nullptr, false, kGrayed},
    {IDM_VIEW_BOOKMARKS_PANEL, L"&Bookmarks Panel", L"F2", false, false},
    {IDM_VIEW_BINDERS_PANEL, L"Bin&ders Panel", L"F3", false, false},
    {IDM_VIEW_ZOOM_IN, L"Zoom &In", L"+", false, false},
    {IDM_VIEW_ZOOM_OUT, L"Zoom &Out", L"-", false, false},
    {IDM_VIEW_FIT_PAGE, L"&Fit Page", L"F", false, false},
    {IDM_VIEW_FIT_WIDTH, L"Fit &Width", L"W", false, false},
    {IDM_VIEW_ACTUAL_SIZE, L"&Actual Size (100%)", L"A", false, false},
    {IDM_VIEW_EQUAL_PANES, L"&Equal Panes", L"Ctrl+\\", false, false},
    {IDM_VIEW_CUSTOM_FIT, L"&Custom Fit", L"C", false, false},
    {IDM_VIEW_PAN_SCROLL, L"Pa&n Scroll", L"Ctrl+N", false, false},
    {IDM_EDIT_ROTATE_DOCUMENT, L"&Rotate Document", L"R", kRefused, kGrayed},
    {IDM_EDIT_ROTATE_PAGE, L"Rotate &Page", L"Ctrl+R", kRefused, kGrayed},
    {IDM_VIEW_REFRESH_FROM_SOURCE, L"&Refresh from Source", nullptr, false, false},
    {IDM_VIEW_GROUP_MARKUPS, L"&Group Markups Under Bookmarks", nullptr, false, false},
    {IDM_MODE_SINGLE_PAGE, L"&Single Page", L"F5", false, false},
    {IDM_MODE_BOOK, L"&Book", L"F6", false, false},
    {IDM_MODE_INDEPENDENT_PAGES, L"&Independent Pages", L"F7", false, false},
    {IDM_MODE_TWO_DOCUMENTS, L"&Two Documents", L"F8", false, false},
    {IDM_HELP_ABOUT, L"&About...", nullptr, false, false},
    {IDM_HELP_SHORTCUTS, L"&Shortcuts...", nullptr, false, false},
    {IDM_HELP_CHECK_UPDATES, L"Check for &Updates...", nullptr, false, false},
    {IDM_HELP_USER_GUIDE, L"&User Guide", nullptr, false, false},
    {IDM_HELP_SECURITY_INFO, L"PDF &Security Info...", nullptr, false, false},
    {IDM_VIEW_ANNOTATION_PANEL, L"Anno&tation Panel", L"F4", kRefused, kGrayed},
    {IDM_FILE_SAVE, L"&Save", L"Ctrl+S", kRefused, kGrayed},
    {IDM_FILE_SAVE_AS, L"Save &As...", L"Ctrl+Shift+S", kRefused, kGrayed},
    {IDM_FILE_SAVE_ALL, L"Save A&ll", nullptr, false, kGrayed},
    {IDM_FILE_DISCARD_ALL, L"&Discard All...", nullptr, false, kGrayed},
    {IDM_EDIT_FIND, L"&Find...", L"Ctrl+F", false, false},
    {IDM_EDIT_COPY, L"&Copy", L"Ctrl+C", false, false},
    {IDM_EDIT_SELECT_ALL, L"Select &All", L"Ctrl+A", false, false},
    {IDM_EDIT_PASTE, L"&Paste", L"Ctrl+V", false, false},
    {IDM_EDIT_SETTINGS, L"&Settings...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_FLATTEN_ANNOTATIONS, L"Flatten &Annotations...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_DISCARD_CHANGES, L"&Discard Changes...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_DELETE_PAGE, L"De&lete Page...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_REMOVE_ALL_ANNOTATIONS, L"Remove All A&nnotations...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_INSERT_ABOVE, L"&Insert Document Above...", nullptr, kRefused, kGrayed},
    {IDM_EDIT_INSERT_BELOW, L"Insert Document &Below...", nullptr, kRefused, kGrayed},
    {IDM_CTX_HIGHLIGHT_SELECTION, L"&Highlight Selection", L"Space", kRefused, false},
    {IDM_CTX_STRIKETHROUGH_SELECTION, L"Stri&kethrough Selection", L"Ctrl+Space", kRefused, false},
    {IDM_CTX_REMOVE_MARKUP, L"&Remove Markup", nullptr, kRefused, false},
    {IDM_CTX_EDIT_NOTE, L"&Edit Note...", nullptr, kRefused, false},
    {IDM_EDIT_MARKUP_SUMMARY, L"Create Markup &Summary...", nullptr, false, false},
    {IDM_EDIT_MARK_UP, L"&Mark Up...", L"Ctrl+M", kRefused, kGrayed},
    {IDM_CTX_EDIT_TEXT_OBJECT, L"&Edit Text Object...", nullptr, kRefused, false},
};

}  // namespace

// The span refers to the array itself, so nothing is copied and the caller has nothing to free.
std::span<const CommandEntry> GetCommandTable() { return kCommands; }

const CommandEntry* FindCommand(int id) {
  // The loop has to bind by reference: the address of a copied entry would dangle after the
  // return.
  for (const CommandEntry& entry : kCommands)
    if (entry.id == id) return &entry;
  return nullptr;
}

// IDM_FILE_OPEN gives "&Open...", a tab and "Ctrl+O"; IDM_FILE_EXIT has a null shortcut and gives
// "E&xit" alone.
std::wstring CommandMenuText(int id) {
  const CommandEntry* entry = FindCommand(id);
  if (!entry) return std::wstring();
  std::wstring text = entry->label;
  // The tab makes the menu set the shortcut in its own column. It is wrapped in a wstring first
  // because two plain character pointers cannot be added.
  if (entry->shortcut) text += std::wstring(L"\t") + entry->shortcut;
  return text;
}
