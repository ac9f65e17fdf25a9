// File-name parts of Windows paths (only '\\' separates folders here).
#ifndef BRIMVALE_DOCUMENT_FILE_NAMES_H_
#define BRIMVALE_DOCUMENT_FILE_NAMES_H_

#include <string>

// Returns a pointer into path just after its last backslash, or path itself
// when it has none. Null gives null.
const wchar_t* GetFileNamePart(const wchar_t* path);

// Returns the file-name part without its extension: empty for a null or
// empty path; otherwise the part after the last backslash, cut at its last
// '.' when it has one ("a.b.pdf" gives "a.b").
std::wstring GetFileStem(const wchar_t* path);

#endif  // BRIMVALE_DOCUMENT_FILE_NAMES_H_
