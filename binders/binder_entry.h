// Opening a binder member (the probe, the already-shown rule, the shelf's
// copy, the remembered view) and remembering the view a document is left
// with. UI thread only; messages go through the UI seam.
#ifndef BRIMVALE_BINDERS_BINDER_ENTRY_H_
#define BRIMVALE_BINDERS_BINDER_ENTRY_H_

#include <cstdint>

// Item data of a binder tree row: binder index in the high word, file index
// in the low word; file indices from 0xFFFD up mark binder and action rows.
constexpr uint32_t kFirstNonFileRow = 0xFFFD;
constexpr uint32_t MakeBinderItemData(int binder, int file) {
  return (static_cast<uint32_t>(binder) << 16) | (static_cast<uint32_t>(file) & 0xFFFF);
}

// Opens the member named by itemData into the active pane (promptSave is
// passed to the open; skipIfInOtherPane leaves alone, in Two Documents, a
// member the other pane shows). An unreachable member is marked unavailable
// after a message (no answer in time) or a beep (missing).
void OpenBinderEntry(uint32_t itemData, bool promptSave, bool skipIfInOtherPane);

// Stores the view of pane (-1 the active pane) in the binder its document
// came from and rewrites that binder file (silently).
void SaveBinderFileView(int pane);

// Applies the remembered view of path in binder to the pane that shows
// the document; nothing with [Binders] RestoreView off.
void RestoreBinderFileView(int binder, const wchar_t* path);

#endif  // BRIMVALE_BINDERS_BINDER_ENTRY_H_
