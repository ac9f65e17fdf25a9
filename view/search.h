// Searching the active document: plain text by the engine's text search
// (Match case, Whole word), answered from a kept page text where
// view/plain_matcher.h gives the engine's hits, or an ECMAScript regular
// expression over
// a page's text, the hits of the pages on screen or of the whole document
// (at most kMaxWholeDocumentHits), stepping from hit to hit, the result
// label's text and drawing the hits over a pane. The state lives in g_app
// (findQuery, searchHits, currentHit ...). UI thread only; a pane is 0 or 1.
//
// The hits are bound to the document they were found in and to its page
// count at that time. Stepping, following page changes and drawing ignore
// (and stepping and SyncCurrentHitToPage drop) hits whose document is no
// longer the active one or whose page count changed. Changes that keep the
// page count or may reuse a document handle (pages deleted and inserted, a
// reload) are reported with DocumentContentChanged.
#ifndef BRIMVALE_VIEW_SEARCH_H_
#define BRIMVALE_VIEW_SEARCH_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/app_state.h"
#include "fpdfview.h"
#include "view/regex_matcher.h"

// A whole-document search keeps at most this many hits.
constexpr int kMaxWholeDocumentHits = 1000;

// The engine's search flags for the options: 0 in RegEx mode, else
// FPDF_MATCHCASE and FPDF_MATCHWHOLEWORD as ticked.
unsigned long SearchFlagsFor(bool regexMode, bool matchCase, bool wholeWord);
// The same for the options in g_app.
unsigned long CurrentSearchFlags();

// Orders hits by page, then first character (an unstable sort).
void SortSearchHits(std::vector<SearchHit>& hits);

// --- Regular expressions -------------------------------------------------
//
// The matcher (view/regex_matcher.h) needs no recursion and ends a match
// that costs too much with its own complexity error: such a pattern is
// valid but too complex, which the label tells apart from a bad pattern.

// Compiles query as a wide ECMAScript expression with no other option into
// regex (a new expression each time). When it does not compile sets
// g_app.regexError and returns false; regex is then empty.
bool CompileSearchRegex(const std::wstring& query, SearchRegex& regex);

// Appends a hit for every match of regex in text, the text of page
// pageIndex. limit > 0: when a match is met while hits already holds limit
// entries, stops and returns true (truncated) without appending. A match
// past the matcher's limit sets g_app.regexError and g_app.regexTooComplex
// and returns false, keeping the hits found before it. progress as
// FindRegexInText takes it; a search it ends returns false, keeping the
// hits found before.
bool FindRegexInPageText(const std::wstring& text, int pageIndex, const SearchRegex& regex,
                         int limit, std::vector<SearchHit>& hits,
                         const RegexProgress& progress = {});

// --- Plain text ----------------------------------------------------------

// False when text, a page's text, cannot hold a match of the engine's
// search for query with flags: some word of query (split at spaces) is not
// in it, compared as the engine compares. True when it may, or when that
// cannot be told (a query with other than ASCII characters).
bool PlainQueryMayMatch(const std::wstring& text, const std::wstring& query, unsigned long flags);

// The engine's search for query with flags over page (a loaded page, index
// pageIndex), appending a hit per result; limit as FindRegexInPageText. A page
// whose text page cannot be loaded gives false. The page stays the
// caller's.
bool FindPlainOnPage(FPDF_PAGE page, int pageIndex, const std::wstring& query, unsigned long flags,
                     int limit, std::vector<SearchHit>& hits);

// --- Searches ------------------------------------------------------------

// The query that the searches without an argument read: the find edit's
// text, or, while there is no edit (no find bar window), the last query
// searched, which the edit would still hold.
std::wstring CurrentFindText();

// Searches the pages on screen (each pane's loaded page once; in Two
// Documents only the active pane's; in Single Page only pane 0's) for
// query, sorts the hits and makes them the results; current hit the first.
// An empty query or no active document clears the results. Updates the
// label and invalidates the main window; the view does not move. A regular
// expression is matched inside a modal loop that lets the window paint
// while it works; Esc there cancels the search, which then leaves no
// results.
void SearchVisiblePages(const std::wstring& query);
void SearchVisiblePages();

// Searches every page of the active document in order, keeping at most
// kMaxWholeDocumentHits hits; a further match marks the result truncated,
// ends the search and is reported in a message box (unless the pattern
// failed). Shows the first hit's page in the active pane when it is
// another page. An empty query or no active document clears the results.
// Page texts are kept for the next search (document/page_text.h): a plain
// search of a kept text is answered from memory by view/plain_matcher.h
// where it gives the engine's hits, and otherwise a page whose kept text
// cannot hold a match is not loaded again.
// Between pages, and while a regular expression works on a page, it runs a
// modal loop (common/modal_loop.h) that keeps the window painting; Esc
// there cancels the search, which then leaves no results. A search asked
// for while one runs is ignored.
void SearchWholeDocument(const std::wstring& query);
void SearchWholeDocument();

// Previous (-1) or next (+1) hit. Without whole-document results the whole
// document is searched first and its first hit shown. There is no
// wrap-around: at either end the current hit stays and is shown again.
// A hit on a page that is not on screen (in Book mode: on neither page of
// the spread) records the view in the active pane's history and shows its
// page.
void StepSearchResult(int step);

// Pans the pane so that the current hit is visible when it lies on the
// pane's page; does not repaint.
void ScrollToCurrentHit(int pane);

// After the pane's page changed (while the find bar is shown): results of
// the pages on screen are searched again; whole-document results move the
// current hit to the first hit on the new page (in Book mode: on either
// page of the spread), when there is one and the current hit is not there.
void SyncCurrentHitToPage(int pane);

// The result label's text for the state in g_app.
std::wstring FindResultLabelText();
// Sets the result label's text (when the label exists).
void UpdateFindResultLabel();

// Paints the hits on the pane's page into dc, the pane's off-screen
// surface whose origin is the pane's top-left corner; paneRect is the
// pane's rectangle in client coordinates. Draws nothing while the find bar
// is hidden, for stale hits, or for the inactive pane in Two Documents.
// Needs GDI+ started.
void DrawSearchHits(HDC dc, int pane, const RECT& paneRect);

// Forgets the results (hits, current hit, flags, regexError, findQuery),
// updates the label and invalidates the main window. The edit keeps its
// text.
void ClearFindResults();

// The document the results were found in; null without results.
FPDF_DOCUMENT GetSearchHitsDocument();
// True when there are results and they no longer fit the active document:
// another document is active or its page count changed.
bool SearchHitsAreStale();
// ClearFindResults when SearchHitsAreStale. Call after the active pane
// changed in Two Documents.
void DropStaleSearchHits();
// ClearFindResults when the results came from document, and forgets its
// kept page texts. DocumentContentChanged calls it for every change of
// the document's content.
void DropSearchHitsOfDocument(FPDF_DOCUMENT document);

#endif  // BRIMVALE_VIEW_SEARCH_H_
