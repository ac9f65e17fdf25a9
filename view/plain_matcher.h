// The engine's plain text search (FPDFText_FindStart and FindNext with
// FPDF_MATCHCASE and FPDF_MATCHWHOLEWORD) answered from a page's text in
// memory, with the engine's word splitting, case folding, gaps between the
// words of a query and whole-word rule, for the queries and texts where it
// gives exactly the engine's hits. Pure functions; no engine calls.
#ifndef BRIMVALE_VIEW_PLAIN_MATCHER_H_
#define BRIMVALE_VIEW_PLAIN_MATCHER_H_

#include <string>
#include <vector>

#include "document/app_state.h"

// True when FindPlainInPageText gives the engine's hits for query with
// flags over text, a page's text whose unit i is the page's character i:
// query is not empty and has only ASCII characters, and without Match case
// text holds no character that the engine folds into ASCII from outside it.
bool PlainMatcherAnswers(const std::wstring& text, const std::wstring& query, unsigned long flags);

// Appends a hit per result of the engine's search for query with flags over
// text, the text of page pageIndex (only where PlainMatcherAnswers). limit
// > 0: when a result is met while hits already holds limit entries, stops
// and returns true (truncated) without appending; else returns false.
bool FindPlainInPageText(const std::wstring& text, int pageIndex, const std::wstring& query,
                         unsigned long flags, int limit, std::vector<SearchHit>& hits);

#endif  // BRIMVALE_VIEW_PLAIN_MATCHER_H_
