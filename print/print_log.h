// The print log: "print-log.txt" in the per-user data folder, to which the
// main process, the print child and the print engine append one
// time-stamped line per step. UTF-8 with a byte-order mark, CR LF line ends;
// never truncated.
#ifndef BRIMVALE_PRINT_PRINT_LOG_H_
#define BRIMVALE_PRINT_PRINT_LOG_H_

#include <string>

// Formats one line (a wide printf format: strings as %ls) behind the local
// time "[YYYY-MM-DD hh:mm:ss] " and appends it. Silent on every failure:
// no data folder, a file that cannot be opened (another process holds it
// at that moment) or written.
void AppendPrintLog(const wchar_t* format, ...);

// The log's path: the data folder followed by "print-log.txt", or the path
// set by SetPrintLogPath; empty when the data folder is unknown.
std::wstring GetPrintLogPath();

// Test seam: lines go to path instead (empty restores the data folder).
void SetPrintLogPath(const std::wstring& path);

// The UTF-8 bytes of one log line as it is written: the time prefix for
// the given local time, the message, CR LF.
std::string FormatPrintLogLine(const SYSTEMTIME& time, const std::wstring& message);

#endif  // BRIMVALE_PRINT_PRINT_LOG_H_
