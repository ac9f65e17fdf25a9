// The binder file format (.lst): reading, parsing and the atomic writer.
// UI thread only; nothing here shows a message.
#ifndef BRIMVALE_BINDERS_BINDER_FILE_H_
#define BRIMVALE_BINDERS_BINDER_FILE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "binders/binder_records.h"

// Lines longer than this (line end not counted) are skipped whole.
constexpr size_t kMaxBinderLineLength = 518;
// A larger file is not read at all.
constexpr size_t kMaxBinderFileBytes = 32u * 1024u * 1024u;

// Parses the tab-separated option fields after an entry's path into view,
// which the caller has set to its defaults. Rejected values leave fields
// as they were.
void ParseBinderEntryOptions(const wchar_t* options, FileViewState& view);

// Decodes a binder file's bytes: a UTF-16LE or UTF-8 byte-order mark picks
// the encoding, none means UTF-8. False when the bytes are not text of that
// encoding (invalid UTF-8, a NUL character): such a file is no binder.
bool DecodeBinderBytes(const std::vector<unsigned char>& bytes, std::wstring& text);

// Applies the read grammar to decoded text: fills files, fileViews,
// collapsed and bold of binder (the caller has emptied it).
void ParseBinderText(const std::wstring& text, Binder& binder);

// The text the writer puts in the file, lines ending in "\n".
std::wstring FormatBinderText(const Binder& binder);

// Empties files and fileViews, sets listPath, name (the file stem) and
// collapsed false, keeps bold, then reads the file at path. False when the
// file cannot be opened, is larger than kMaxBinderFileBytes or does not
// read as binder text; then files stay empty and fileValidated false.
bool ReadBinderFile(const wchar_t* path, Binder& binder);

// Writes binder to its listPath as UTF-8 with a byte-order mark and CR LF
// line ends, through a temporary file beside it that replaces the old one
// only after every write and the close succeeded. False (the old file
// intact) when listPath is empty, the process is a read-only viewer, an
// existing file at listPath was never read as a binder, or any step fails.
// On success the record counts as validated.
bool WriteBinderFile(Binder& binder);

// WriteBinderFile; on failure the "Save Binder Failed" warning.
bool WriteBinderFileOrWarn(Binder& binder);

#endif  // BRIMVALE_BINDERS_BINDER_FILE_H_
