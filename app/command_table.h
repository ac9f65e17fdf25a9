// The one table of the frame's commands: identifier, menu label, shortcut
// text and what a read-only viewer does with the command. The menu
// builders, the viewer's refusal and the viewer's graying all read it.
#ifndef BRIMVALE_APP_COMMAND_TABLE_H_
#define BRIMVALE_APP_COMMAND_TABLE_H_

#include <span>
#include <string>

struct CommandEntry {
  int id;
  const wchar_t* label;     // menu label with its mnemonic
  const wchar_t* shortcut;  // shown after a tab in the menu; null for none
  bool refusedInViewer;     // the dispatcher ignores it in a viewer
  bool grayedInViewer;      // DisableEditingMenusInViewer grays it
};

// Every command, each identifier once.
std::span<const CommandEntry> GetCommandTable();
// The entry of id, or null when id is no command of the table.
const CommandEntry* FindCommand(int id);
// "label\tshortcut" (or the label alone) of id; empty for an unknown id.
std::wstring CommandMenuText(int id);

#endif  // BRIMVALE_APP_COMMAND_TABLE_H_
