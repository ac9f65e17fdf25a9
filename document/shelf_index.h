// The shelf's records and its index file "_index.txt": parsing and writing
// as pure functions over text and bytes. Nothing here touches the disk.
#ifndef BRIMVALE_DOCUMENT_SHELF_INDEX_H_
#define BRIMVALE_DOCUMENT_SHELF_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/path_keys.h"

// What the shelf holds for one document path.
struct ShelfEntry {
  uint8_t hasChanges = 0;  // 1: unsaved changes the shelf answers for
  std::wstring copyName;   // GUID of the shelf copy, 36 lower-case characters; empty until needed
  uint64_t fileSize = 0;   // bytes of the file on disk when the copy was written; 0 = unknown
  uint64_t lastWriteTime = 0;  // its FILETIME as one number then; 0 = unknown
};

// Path key (MakeLowerPathKey) -> entry.
using ShelfMap = PathKeyMap<ShelfEntry>;

constexpr size_t kShelfCopyNameLength = 36;
// Lines are read in pieces of at most this many characters.
constexpr size_t kShelfIndexLinePiece = 2047;
// A larger index is not read at all.
constexpr size_t kMaxShelfIndexBytes = 16u * 1024u * 1024u;

// True for 36 characters of 0-9, a-f and '-': the only copy names the
// shelf reads, deletes or writes, so that no name leads out of its folder.
bool IsValidShelfCopyName(const std::wstring& name);

// Decodes the index file's bytes: a UTF-16LE or UTF-8 byte-order mark picks
// the encoding, none means UTF-8; invalid sequences become U+FFFD.
std::wstring DecodeShelfIndexBytes(const std::vector<unsigned char>& bytes);

// Replaces map with the entries of index text. Lines are cut into pieces
// of kShelfIndexLinePiece characters, trailing CR and LF stripped, empty
// ones skipped; fields are split at runs of TABs; a line without a fifth
// field is skipped. A copy name that IsValidShelfCopyName refuses (or "-")
// counts as none; an entry without changes and without a name is dropped.
// Keys are lowered again; a later line for a key replaces an earlier one.
// A copy name an earlier line of another key uses counts as none.
void ParseShelfIndexText(const std::wstring& text, ShelfMap& map);

// One line "name\tflag\tsize\ttime\tkey\r\n" per entry with changes or a
// copy name ("-" for none), in the map's order.
std::wstring FormatShelfIndexText(const ShelfMap& map);

// The bytes of the index file: a UTF-8 byte-order mark and text as UTF-8.
std::string EncodeShelfIndexBytes(const std::wstring& text);

#endif  // BRIMVALE_DOCUMENT_SHELF_INDEX_H_
