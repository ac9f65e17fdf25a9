// The text of each page of the open documents, kept once it was extracted,
// so that repeated searches read it from memory instead of loading pages.
// Keyed by the engine's document handle, which the engine reuses: whoever
// edits a document's pages or reloads it forgets its texts first
// (DocumentContentChanged), CloseEngineDocument does it for a close. UI
// thread only.
#ifndef BRIMVALE_DOCUMENT_PAGE_TEXT_H_
#define BRIMVALE_DOCUMENT_PAGE_TEXT_H_

#include <cstddef>
#include <string>

#include "fpdf_text.h"
#include "fpdfview.h"

// At most this many characters are kept over all documents; past it, texts
// are extracted for each search again.
constexpr size_t kMaxKeptPageTextChars = size_t{64} << 20;

// The text of a text page as FPDFText_GetText gives it; empty for a null
// text page or one without characters. charIndexed (when not null) is set
// true when unit i of the text is the page's character i: as many units as
// characters and none of them a surrogate.
std::wstring ExtractTextPageText(FPDF_TEXTPAGE textPage, bool* charIndexed = nullptr);

// Text from the engine as a person reads it: the engine gives a hyphen at
// a line end as U+FFFE in a range's text and as U+0002 in a character's
// code and a bounded text; both become "-". For copies, summaries, labels
// and shown texts; searches match the engine's own text.
std::wstring ReadableEngineText(std::wstring text);

// The kept text of page `page` of document, or null when none is kept (or
// the document's page count changed since). The pointer stays valid until
// the next call of a function of this header.
const std::wstring* FindKeptPageText(FPDF_DOCUMENT document, int page);

// Keeps text as the text of page `page` of document (a document with
// page `page`), unless the limit would be passed; charIndexed as
// ExtractTextPageText set it.
void KeepPageText(FPDF_DOCUMENT document, int page, std::wstring text, bool charIndexed = false);

// True when the kept text of page `page` of document was kept with
// charIndexed; false when it was not or none is kept.
bool KeptPageTextIsCharIndexed(FPDF_DOCUMENT document, int page);

// The text of page `page`: the kept one, else extracted from textPage (the
// page's text page, or null to load the page and its text page here) and
// kept. Empty when the page or its text cannot be loaded.
std::wstring PageTextOf(FPDF_DOCUMENT document, int page, FPDF_TEXTPAGE textPage);

// Forgets the texts of document (null: nothing) and stops their idle fill
// (document/page_text_fill.h). Call after any edit of its pages and before
// it is reloaded or closed.
void DropPageTexts(FPDF_DOCUMENT document);

// Forgets every kept text.
void DropAllPageTexts();

// The number of characters kept over all documents.
size_t KeptPageTextChars();

#endif  // BRIMVALE_DOCUMENT_PAGE_TEXT_H_
