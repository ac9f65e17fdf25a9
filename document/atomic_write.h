// The atomic file write under every save: a complete copy of a document
// written through the engine to a new file beside the target, flushed, then
// put in place of the target in one replace. Shows nothing. UI thread only.
#ifndef BRIMVALE_DOCUMENT_ATOMIC_WRITE_H_
#define BRIMVALE_DOCUMENT_ATOMIC_WRITE_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "fpdf_save.h"
#include "fpdfview.h"

// The file-write record a save gives the engine: the engine's record with
// the file its blocks go to.
struct FileWriteRecord : FPDF_FILEWRITE {
  HANDLE file = INVALID_HANDLE_VALUE;
  uint64_t written = 0;  // bytes written so far
};

// The engine's block writer: writes the block to record->file (a
// FileWriteRecord) with one WriteFile. Returns 1 when every byte was
// written, else 0.
int WriteBlockToFile(FPDF_FILEWRITE* record, const void* data, unsigned long size);

// True when some handle holds the file at path open so that it cannot be
// opened without sharing: another program, or the engine reading a
// document. A replace would succeed under a reader that shares deletion, so
// Save As never replaces such a file. A file that does not exist is not in
// use.
bool IsFileInUse(const wchar_t* path);

// The first free temporary name for an in-place save of path: path + ".tmp",
// else path + ".1.tmp", ".2.tmp" ... Returns an empty string when path is
// empty, the name would have 260 characters or more, or a thousand names
// are taken.
std::wstring ChooseTemporaryPath(const wchar_t* path);

// Writes document to a new file beside path (a name from
// ChooseTemporaryPath; an existing file is never opened) and flushes it to
// disk. Returns the file's path, or an empty string when no name is free or
// short enough, the file cannot be created or the write or flush fails; a
// half-written file is deleted.
std::wstring WriteTemporaryCopy(FPDF_DOCUMENT document, const wchar_t* path);

// Puts the file at temporary in place of the file at target (ReplaceFileW,
// which keeps the target's attributes and works while the target is open
// with delete sharing; a move when the target is gone or the file system
// cannot replace). A read-only target is never replaced. Returns false when
// the target is unchanged (or gone) and temporary is still there.
bool ReplaceFileWithTemporary(const wchar_t* temporary, const wchar_t* target);

// Writes a complete copy of document over path: WriteTemporaryCopy, then
// ReplaceFileWithTemporary. Returns false when either fails; path is then
// as it was and no temporary file is left. Shows nothing.
bool SaveDocumentCopy(FPDF_DOCUMENT document, const wchar_t* path);

// Test seam: when set, called before each block a save writes with the
// bytes already in the file and the block's size; it returns how many bytes
// of the block the disk takes, and a block taken in part fails as on a full
// disk. An empty function (the default) lets every block through.
using SaveWriteFault = std::function<unsigned long(uint64_t written, unsigned long size)>;
void SetSaveWriteFault(SaveWriteFault fault);

#endif  // BRIMVALE_DOCUMENT_ATOMIC_WRITE_H_
