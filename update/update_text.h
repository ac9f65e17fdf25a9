// The text rules of the update check: reading a member of the version
// document, comparing versions, today's date and the once-a-day rule. Pure
// functions, any thread.
#ifndef BRIMVALE_UPDATE_UPDATE_TEXT_H_
#define BRIMVALE_UPDATE_UPDATE_TEXT_H_

#include <cstdint>
#include <string>

// The value of the string member key of text, found by a plain search: the
// first occurrence of "key" (quotes included) wherever it stands, then any
// run of colons, spaces, tabs, line feeds and carriage returns, then a
// quoted value up to the next quotation mark. Escapes are not decoded.
// Empty when not found or when the value is not a string.
std::wstring ExtractJsonStringValue(const std::wstring& text, const std::wstring& key);

// Reads four dot-separated decimal numbers as "%d.%d.%d.%d" would (white
// space before each number, a sign, trailing text tolerated); numbers
// beyond the int range saturate. False unless all four were read.
bool ParseFourPartVersion(const std::wstring& text, int32_t parts[4]);

// True when remote is newer than running, field by field from the major
// number; false when either is not four numbers or they are equal.
bool IsNewerVersion(const std::wstring& remote, const std::wstring& running);

// Today's local date as year * 10000 + month * 100 + day.
int32_t GetTodayYmd();

// The automatic check runs when it is switched on and has not run on
// today's date.
bool IsAutomaticUpdateCheckDue(bool checkAutomatically, int32_t lastCheckDate, int32_t today);

// UTF-8 bytes as UTF-16; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const std::string& bytes);

#endif  // BRIMVALE_UPDATE_UPDATE_TEXT_H_
