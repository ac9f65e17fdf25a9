// The frame's keys are written in four places: the accelerator table of
// app/brimvale.rc, the shortcut texts of the command table, the key switch
// of OnFrameKeyDown and the rows of the Shortcuts window. The accelerators
// and the switch split the keys between them; these tests read all four
// (the two source files as text) and fail when they disagree.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_table.h"
#include "app/shortcuts_window.h"

namespace {

std::string ReadSource(const char* relative) {
  std::ifstream file(std::string(BRIMVALE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A key with its modifiers, written as the menus write it: "Ctrl+Shift+S".
struct Chord {
  bool ctrl = false;
  bool shift = false;
  std::wstring key;

  std::wstring Text() const {
    return (ctrl ? L"Ctrl+" : L"") + std::wstring(shift ? L"Shift+" : L"") + key;
  }
  bool operator<(const Chord& other) const { return Text() < other.Text(); }
};

Chord ParseChord(std::wstring text) {
  Chord chord;
  for (const std::wstring prefix : {L"Ctrl+", L"Shift+"}) {
    if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) continue;
    (prefix[0] == L'C' ? chord.ctrl : chord.shift) = true;
    text.erase(0, prefix.size());
  }
  // The Shortcuts window writes the minus sign where the menu has '-'.
  if (text == L"\u2212") text = L"-";
  chord.key = text;
  return chord;
}

// The key a virtual-key name of the sources stands for, as the shortcut
// texts name it; empty for a name this table does not know.
std::wstring KeyOfName(const std::string& name) {
  static const std::map<std::string, std::wstring> kNames = {
      {"VK_TAB", L"Tab"},         {"VK_PRIOR", L"PgUp"},      {"VK_NEXT", L"PgDn"},
      {"VK_HOME", L"Home"},       {"VK_END", L"End"},         {"VK_UP", L"Arrow keys"},
      {"VK_DOWN", L"Arrow keys"}, {"VK_LEFT", L"Arrow keys"}, {"VK_RIGHT", L"Arrow keys"},
      {"VK_OEM_PLUS", L"+"},      {"VK_ADD", L"+"},           {"VK_OEM_MINUS", L"-"},
      {"VK_SUBTRACT", L"-"},      {"VK_DELETE", L"Delete"},   {"VK_RETURN", L"Enter"},
      {"VK_ESCAPE", L"Esc"},      {"VK_SPACE", L"Space"},     {"VK_BACK", L"Backspace"},
      {"VK_OEM_4", L"["},         {"VK_OEM_6", L"]"},         {"VK_OEM_5", L"\\"},
  };
  if (name.size() == 3 && name[0] == '\'' && name[2] == '\'') return Widen(name.substr(1, 1));
  if (name.size() == 3 && name[0] == '"' && name[2] == '"') return Widen(name.substr(1, 1));
  if (std::regex_match(name, std::regex("VK_F[0-9]+"))) return Widen(name.substr(3));
  const auto found = kNames.find(name);
  return found == kNames.end() ? std::wstring() : found->second;
}

// The command identifiers of app/commands.h by name.
std::map<std::string, int> CommandIds() {
  std::map<std::string, int> ids;
  const std::string text = ReadSource("app/commands.h");
  const std::regex define(R"(#define\s+(IDM_\w+)\s+(\d+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), define);
       it != std::sregex_iterator(); ++it)
    ids[(*it)[1]] = std::stoi((*it)[2]);
  return ids;
}

// APPACCEL's entries: chord and command.
std::map<Chord, int> Accelerators() {
  std::map<Chord, int> accelerators;
  const std::map<std::string, int> ids = CommandIds();
  const std::string text = ReadSource("app/brimvale.rc");
  const size_t start = text.find("APPACCEL ACCELERATORS");
  const size_t begin = text.find("BEGIN", start);
  const size_t end = text.find("\nEND", begin);
  EXPECT_NE(start, std::string::npos);
  std::istringstream lines(text.substr(begin + 5, end - begin - 5));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, ',');) {
      field.erase(0, field.find_first_not_of(" \t\r"));
      field.erase(field.find_last_not_of(" \t\r") + 1);
      fields.push_back(field);
    }
    if (fields.size() < 3) continue;
    Chord chord;
    chord.key = KeyOfName(fields[0]);
    EXPECT_FALSE(chord.key.empty()) << "unknown accelerator key " << fields[0];
    for (size_t i = 2; i < fields.size(); ++i) {
      if (fields[i] == "CONTROL") chord.ctrl = true;
      if (fields[i] == "SHIFT") chord.shift = true;
      EXPECT_NE(fields[i], "ALT") << "no shortcut text names Alt";
    }
    const auto id = ids.find(fields[1]);
    EXPECT_NE(id, ids.end()) << fields[1];
    if (id != ids.end()) {
      EXPECT_TRUE(accelerators.emplace(chord, id->second).second) << line;
    }
  }
  return accelerators;
}

// What the key switch of OnFrameKeyDown does with a key: the cases before
// `if (ctrl) return false;` see every key, those after only keys without
// Ctrl; a case that starts with `if (!ctrl) break;` takes only Ctrl.
struct SwitchKey {
  bool plain = false;
  bool ctrl = false;
  bool readsShift = false;  // its case looks at Shift
};

std::map<std::wstring, SwitchKey> KeySwitch() {
  std::map<std::wstring, SwitchKey> keys;
  const std::string text = ReadSource("app/frame_input.cpp");
  const size_t start = text.find("bool OnFrameKeyDown(");
  EXPECT_NE(start, std::string::npos);
  const std::string body = text.substr(start, text.find("\n}\n", start) - start);
  const size_t split = body.find("if (ctrl) return false;");
  EXPECT_NE(split, std::string::npos);
  const std::regex label(R"(case ([^:]+):)");
  for (int part = 0; part < 2; ++part) {
    const std::string cases = part == 0 ? body.substr(0, split) : body.substr(split);
    std::vector<std::string> waiting;  // labels that share the next case's code
    auto it = std::sregex_iterator(cases.begin(), cases.end(), label);
    for (; it != std::sregex_iterator(); ++it) {
      waiting.push_back((*it)[1]);
      auto next = std::next(it);
      const size_t codeStart = static_cast<size_t>(it->position() + it->length());
      const size_t codeEnd =
          next == std::sregex_iterator() ? cases.size() : static_cast<size_t>(next->position());
      const std::string code = cases.substr(codeStart, codeEnd - codeStart);
      if (code.find_first_not_of(" \r\n") == std::string::npos) continue;
      for (const std::string& name : waiting) {
        if (name == "VK_SHIFT") continue;  // a modifier, not a shortcut
        const std::wstring key = KeyOfName(name);
        EXPECT_FALSE(key.empty()) << "unknown key " << name << " in OnFrameKeyDown";
        SwitchKey& entry = keys[key];
        const bool ctrlOnly = part == 0 && code.find("if (!ctrl) break;") != std::string::npos;
        entry.plain = entry.plain || !ctrlOnly;
        entry.ctrl = entry.ctrl || part == 0;
        entry.readsShift = entry.readsShift || code.find("ShiftDown()") != std::string::npos;
      }
      waiting.clear();
    }
  }
  return keys;
}

bool SwitchTakes(const std::map<std::wstring, SwitchKey>& keys, const Chord& chord) {
  const auto found = keys.find(chord.key);
  if (found == keys.end()) return false;
  const SwitchKey& key = found->second;
  return (chord.ctrl ? key.ctrl : key.plain) && (!chord.shift || key.readsShift);
}

// The Shortcuts window's rows that name keys of the frame: the binder
// tree's own keys and the mouse rows are left out.
std::vector<Chord> ShortcutRowChords() {
  static const std::set<std::wstring> kMouseRows = {L"(menu)", L"Shift + drag", L"Middle-drag",
                                                    L"Click link", L"Mouse XButton1 / 2"};
  std::vector<Chord> chords;
  for (const ShortcutRow& row : GetShortcutTable()) {
    if (std::wstring(row.group) == L"Binders Panel" || kMouseRows.count(row.keys)) continue;
    std::wstring keys = row.keys;
    for (size_t at = 0;;) {
      const size_t bar = keys.find(L" / ", at);
      chords.push_back(ParseChord(keys.substr(at, bar - at)));
      if (bar == std::wstring::npos) break;
      at = bar + 3;
    }
  }
  return chords;
}

bool RowsName(const std::vector<Chord>& rows, const Chord& chord) {
  for (const Chord& row : rows)
    if (row.Text() == chord.Text()) return true;
  return false;
}

TEST(KeyLists, EveryAcceleratorIsItsCommandsShortcutAndARow) {
  const std::map<Chord, int> accelerators = Accelerators();
  ASSERT_FALSE(accelerators.empty());
  const std::vector<Chord> rows = ShortcutRowChords();
  for (const auto& [chord, id] : accelerators) {
    const CommandEntry* entry = FindCommand(id);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(entry->shortcut ? entry->shortcut : L"", chord.Text()) << id;
    EXPECT_TRUE(RowsName(rows, chord)) << chord.Text();
  }
}

TEST(KeyLists, EveryOtherShortcutOfTheCommandTableIsTheKeySwitchsAndARow) {
  const std::map<Chord, int> accelerators = Accelerators();
  const std::map<std::wstring, SwitchKey> keys = KeySwitch();
  const std::vector<Chord> rows = ShortcutRowChords();
  for (const CommandEntry& entry : GetCommandTable()) {
    if (!entry.shortcut) continue;
    const Chord chord = ParseChord(entry.shortcut);
    const auto accelerator = accelerators.find(chord);
    if (accelerator != accelerators.end()) {
      EXPECT_EQ(accelerator->second, entry.id) << entry.shortcut;
      continue;
    }
    EXPECT_TRUE(SwitchTakes(keys, chord)) << entry.shortcut;
    EXPECT_TRUE(RowsName(rows, chord)) << entry.shortcut;
  }
}

TEST(KeyLists, EveryRowIsAnAcceleratorOrTheKeySwitchs) {
  const std::map<Chord, int> accelerators = Accelerators();
  const std::map<std::wstring, SwitchKey> keys = KeySwitch();
  const std::vector<Chord> rows = ShortcutRowChords();
  ASSERT_FALSE(rows.empty());
  for (const Chord& chord : rows)
    EXPECT_TRUE(accelerators.count(chord) || SwitchTakes(keys, chord)) << chord.Text();
}

TEST(KeyLists, EveryKeyOfTheSwitchHasARow) {
  const std::map<std::wstring, SwitchKey> keys = KeySwitch();
  ASSERT_FALSE(keys.empty());
  const std::vector<Chord> rows = ShortcutRowChords();
  for (const auto& [key, how] : keys) {
    bool named = false;
    for (const Chord& row : rows) named = named || row.key == key;
    EXPECT_TRUE(named) << std::string(key.begin(), key.end());
  }
}

}  // namespace
