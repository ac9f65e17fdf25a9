// Writes a whole file through a temporary file beside it that is then put
// in the target's place, so a reader never sees half a file. UI thread or
// any thread.
#ifndef BRIMVALE_COMMON_REPLACE_FILE_H_
#define BRIMVALE_COMMON_REPLACE_FILE_H_

#include <cstddef>

// Writes size bytes of data to path, replacing an existing file. Returns
// true only when every byte was written and the file is in place; on
// failure the temporary file is removed and an old file stays as it was.
bool WriteWholeFileReplacing(const wchar_t* path, const void* data, size_t size);

#endif  // BRIMVALE_COMMON_REPLACE_FILE_H_
