#include "view/search.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwctype>
#include <utility>

#include "common/frame_refresh.h"
#include "common/modal_loop.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "document/page_text.h"
#include "fpdf_text.h"
#include "view/find_bar.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/plain_matcher.h"
#include "view/text_highlight.h"

namespace {

const BYTE kCurrentHitColor[4] = {180, 155, 50, 200};
const BYTE kOtherHitColor[4] = {120, 255, 220, 0};

// A search lets the modal loop handle messages before its first page and
// then after at least this much work.
constexpr ULONGLONG kPumpIntervalMs = 15;

// The document the results came from and its page count then.
FPDF_DOCUMENT g_hitsDocument = nullptr;
int g_hitsPageCount = 0;
// The last query searched: what the edit holds, for use without the edit.
std::wstring g_lastFindText;
// A search runs: the modal loop of a whole-document search may deliver
// messages that would start another.
bool g_searchRunning = false;

class RunningSearch {
 public:
  RunningSearch() { g_searchRunning = true; }
  ~RunningSearch() { g_searchRunning = false; }
  RunningSearch(const RunningSearch&) = delete;
  RunningSearch& operator=(const RunningSearch&) = delete;
};

FPDF_DOCUMENT ActiveDocument() { return GetPaneDocument(g_app.activePane); }

// Lets the modal loop handle messages while a search works, at most once
// every kPumpIntervalMs (the first call always): Tick is false from the
// round on which the loop was cancelled (Esc) or another document became
// active.
class SearchPump {
 public:
  SearchPump(ScopedModalLoop& loop, FPDF_DOCUMENT document) : loop_(loop), document_(document) {}
  bool Tick() {
    if (cancelled_) return false;
    if (pumped_ && GetTickCount64() - last_ < kPumpIntervalMs) return true;
    // The frame defers whatever would change the document meanwhile.
    if (!loop_.Pump() || ActiveDocument() != document_) cancelled_ = true;
    pumped_ = true;
    last_ = GetTickCount64();
    return !cancelled_;
  }
  bool cancelled() const { return cancelled_; }
  // For the regular expression matcher's progress calls.
  RegexProgress Progress() {
    return [this] { return Tick(); };
  }

 private:
  ScopedModalLoop& loop_;
  FPDF_DOCUMENT document_;
  bool pumped_ = false;
  bool cancelled_ = false;
  ULONGLONG last_ = 0;
};

bool HaveResults() { return !g_app.findQuery.empty() || !g_app.searchHits.empty(); }

bool CurrentHitIsValid() {
  return g_app.currentHit >= 0 && g_app.currentHit < static_cast<int>(g_app.searchHits.size());
}

// Results bound to document and fitting it: the pane may use them.
bool HitsBelongTo(FPDF_DOCUMENT document) {
  return document && document == g_hitsDocument && !SearchHitsAreStale();
}

// The pane of the Book spread that shows page, -1 when neither does. Pane 1
// shows a page only when it has one loaded (a one-page document leaves it
// empty).
int SpreadPaneShowing(int page) {
  if (g_app.panes[0].currentPage == page) return 0;
  if (g_app.panes[1].pdfPage && g_app.panes[1].currentPage == page) return 1;
  return -1;
}

// True when page is on screen for pane: its own page, or in Book mode
// either page of the spread.
bool PageOnScreen(int pane, int page) {
  if (g_app.viewMode == ViewBook) return SpreadPaneShowing(page) >= 0;
  return g_app.panes[pane].currentPage == page;
}

// The pane to scroll to a hit on page: in Book mode the side of the spread
// that shows it, else pane.
int PaneToScrollFor(int pane, int page) {
  if (g_app.viewMode != ViewBook) return pane;
  const int shown = SpreadPaneShowing(page);
  return shown >= 0 ? shown : pane;
}

void StoreResults(std::vector<SearchHit>&& hits, const std::wstring& query, FPDF_DOCUMENT document,
                  bool truncated, bool wholeDocument) {
  g_app.searchHits = std::move(hits);
  g_app.findQuery = query;
  g_lastFindText = query;
  g_app.hitsTruncated = truncated;
  g_app.wholeDocumentSearched = wholeDocument;
  g_app.currentHit = g_app.searchHits.empty() ? -1 : 0;
  g_hitsDocument = document;
  g_hitsPageCount = FPDF_GetPageCount(document);
}

void ClearRegexFailure() {
  g_app.regexError = false;
  g_app.regexTooComplex = false;
}

// A page a search loaded itself, closed at scope end, or a pane's page,
// left alone.
class SearchPage {
 public:
  SearchPage(FPDF_DOCUMENT document, int index, FPDF_PAGE shown)
      : owned_(shown ? nullptr : FPDF_LoadPage(document, index)),
        page_(shown ? shown : owned_.get()) {}
  FPDF_PAGE get() const { return page_; }

 private:
  ScopedPage owned_;
  FPDF_PAGE page_;
};

// Room left under limit (no limit when it is 0 or less) while hits holds held.
size_t RoomUnder(int limit, size_t held) {
  if (limit <= 0) return kUnlimitedMatches;
  return held >= static_cast<size_t>(limit) ? 0 : static_cast<size_t>(limit) - held;
}

// The engine's search over a text page, appending a hit per result; limit
// as FindRegexInPageText.
bool FindPlainOnTextPage(FPDF_TEXTPAGE textPage, int pageIndex, const std::wstring& query,
                         unsigned long flags, int limit, std::vector<SearchHit>& hits) {
  FPDF_SCHHANDLE search =
      FPDFText_FindStart(textPage, reinterpret_cast<FPDF_WIDESTRING>(query.c_str()), flags, 0);
  if (!search) return false;
  bool truncated = false;
  while (FPDFText_FindNext(search)) {
    const int first = FPDFText_GetSchResultIndex(search);
    const int count = FPDFText_GetSchCount(search);
    if (count <= 0) continue;
    if (limit > 0 && hits.size() >= static_cast<size_t>(limit)) {
      truncated = true;
      break;
    }
    hits.push_back(SearchHit{pageIndex, first, count});
  }
  FPDFText_FindClose(search);
  return truncated;
}

// FindPlainOnPage for page `index` of document, keeping the page's text
// while its text page is loaded anyway.
bool FindPlainOnDocumentPage(FPDF_DOCUMENT document, int index, FPDF_PAGE page,
                             const std::wstring& query, unsigned long flags, int limit,
                             std::vector<SearchHit>& hits) {
  ScopedTextPage textPage(FPDFText_LoadPage(page));
  if (!textPage.get()) return false;
  if (!FindKeptPageText(document, index)) {
    bool charIndexed = false;
    std::wstring text = ExtractTextPageText(textPage.get(), &charIndexed);
    if (charIndexed && PlainMatcherAnswers(text, query, flags)) {
      const bool truncated = FindPlainInPageText(text, index, query, flags, limit, hits);
      KeepPageText(document, index, std::move(text), true);
      return truncated;
    }
    KeepPageText(document, index, std::move(text), charIndexed);
  }
  return FindPlainOnTextPage(textPage.get(), index, query, flags, limit, hits);
}

// A plain search of page `index` of document served from its kept text,
// where the matcher answers as the engine would: true then, with truncated
// set as FindPlainOnPage returns it. False when the page must be searched
// by the engine.
bool FindPlainInKeptText(FPDF_DOCUMENT document, int index, const std::wstring& query,
                         unsigned long flags, int limit, std::vector<SearchHit>& hits,
                         bool& truncated) {
  const std::wstring* kept = FindKeptPageText(document, index);
  if (!kept || !KeptPageTextIsCharIndexed(document, index)) return false;
  if (!PlainMatcherAnswers(*kept, query, flags)) return false;
  truncated = FindPlainInPageText(*kept, index, query, flags, limit, hits);
  return true;
}

// The engine folds case before comparing; for ASCII words this is what it
// does to every character that can take part in a match.
wchar_t FoldForMatch(wchar_t c) {
  if (c < 128) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  const wint_t lower = towlower(c);
  return lower < 128 ? static_cast<wchar_t>(lower) : c;
}

void InvalidateMainWindow() { RepaintFrame(false); }

}  // namespace

unsigned long SearchFlagsFor(bool regexMode, bool matchCase, bool wholeWord) {
  if (regexMode) return 0;
  return (matchCase ? FPDF_MATCHCASE : 0) | (wholeWord ? FPDF_MATCHWHOLEWORD : 0);
}

unsigned long CurrentSearchFlags() {
  return SearchFlagsFor(g_app.regexMode, g_app.matchCase, g_app.wholeWord);
}

void SortSearchHits(std::vector<SearchHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    if (a.page != b.page) return a.page < b.page;
    return a.firstChar < b.firstChar;
  });
}

bool CompileSearchRegex(const std::wstring& query, SearchRegex& regex) {
  if (CompileRegex(query, regex)) return true;
  g_app.regexError = true;
  return false;
}

bool FindRegexInPageText(const std::wstring& text, int pageIndex, const SearchRegex& regex,
                         int limit, std::vector<SearchHit>& hits, const RegexProgress& progress) {
  std::vector<RegexMatch> matches;
  const RegexOutcome outcome =
      FindRegexInText(text, regex, RoomUnder(limit, hits.size()), matches, progress);
  for (const RegexMatch& match : matches)
    hits.push_back(SearchHit{pageIndex, match.offset, match.length});
  if (outcome == RegexOutcome::kTooCostly) {
    g_app.regexError = true;
    g_app.regexTooComplex = true;
    return false;
  }
  return outcome == RegexOutcome::kTruncated;
}

bool PlainQueryMayMatch(const std::wstring& text, const std::wstring& query, unsigned long flags) {
  // The engine splits other characters off as words of their own and folds
  // them by tables of its own: no sure answer then.
  for (wchar_t c : query)
    if (c >= 128) return true;
  const bool matchCase = (flags & FPDF_MATCHCASE) != 0;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find(L' ', start);
    if (end == std::wstring::npos) end = query.size();
    if (end > start) {
      std::wstring word = query.substr(start, end - start);
      if (!matchCase)
        for (wchar_t& c : word) c = FoldForMatch(c);
      const auto found = std::search(
          text.begin(), text.end(), word.begin(), word.end(),
          [matchCase](wchar_t a, wchar_t b) { return (matchCase ? a : FoldForMatch(a)) == b; });
      if (found == text.end()) return false;
    }
    start = end + 1;
  }
  return true;
}

bool FindPlainOnPage(FPDF_PAGE page, int pageIndex, const std::wstring& query, unsigned long flags,
                     int limit, std::vector<SearchHit>& hits) {
  if (query.empty()) return false;
  ScopedTextPage textPage(FPDFText_LoadPage(page));
  if (!textPage.get()) return false;
  return FindPlainOnTextPage(textPage.get(), pageIndex, query, flags, limit, hits);
}

std::wstring CurrentFindText() {
  std::wstring text;
  if (!GetFindEditText(&text)) return g_lastFindText;
  return text;
}

void SearchVisiblePages(const std::wstring& query) {
  if (g_searchRunning) return;
  FPDF_DOCUMENT document = ActiveDocument();
  if (query.empty() || !document) {
    ClearFindResults();
    return;
  }
  // The pages on screen, each once: pane 1 is not shown in Single Page
  // (it may still hold a page from another mode), and in Two Documents
  // only the active pane shows the active document.
  struct ShownPage {
    int index;
    FPDF_PAGE page;
    FPDF_TEXTPAGE textPage;
  };
  std::vector<ShownPage> pages;
  for (int pane = 0; pane < 2; ++pane) {
    if (pane == 1 && g_app.viewMode == ViewSinglePage) continue;
    if (g_app.viewMode == ViewTwoDocuments && pane != g_app.activePane) continue;
    const PaneState& state = g_app.panes[pane];
    if (!state.pdfPage || GetPaneDocument(pane) != document) continue;
    const bool listed = std::any_of(pages.begin(), pages.end(), [&](const ShownPage& shown) {
      return shown.index == state.currentPage;
    });
    if (!listed) pages.push_back(ShownPage{state.currentPage, state.pdfPage, state.textPage});
  }

  ClearRegexFailure();
  SearchRegex regex;
  std::vector<SearchHit> hits;
  bool cancelled = false;
  if (!g_app.regexMode || CompileSearchRegex(query, regex)) {
    const unsigned long flags = CurrentSearchFlags();
    for (const ShownPage& shown : pages) {
      if (g_app.regexError) break;
      if (g_app.regexMode) {
        const std::wstring text = PageTextOf(document, shown.index, shown.textPage);
        if (text.empty()) continue;
        // A pattern may work long on a page: the window paints meanwhile
        // and Esc ends the search.
        RunningSearch running;
        ScopedModalLoop loop;
        SearchPump pump(loop, document);
        FindRegexInPageText(text, shown.index, regex, 0, hits, pump.Progress());
        if ((cancelled = pump.cancelled())) break;
        continue;
      }
      bool truncated = false;
      if (FindPlainInKeptText(document, shown.index, query, flags, 0, hits, truncated)) continue;
      const std::wstring* kept = FindKeptPageText(document, shown.index);
      if (kept && !PlainQueryMayMatch(*kept, query, flags)) continue;
      FindPlainOnDocumentPage(document, shown.index, shown.page, query, flags, 0, hits);
    }
  }
  if (cancelled) {
    ClearFindResults();
    return;
  }
  SortSearchHits(hits);
  StoreResults(std::move(hits), query, document, false, false);
  UpdateFindResultLabel();
  InvalidateMainWindow();
}

void SearchVisiblePages() { SearchVisiblePages(CurrentFindText()); }

void SearchWholeDocument(const std::wstring& query) {
  if (g_searchRunning) return;
  FPDF_DOCUMENT document = ActiveDocument();
  if (query.empty() || !document) {
    ClearFindResults();
    return;
  }
  const int active = g_app.activePane;

  ClearRegexFailure();
  SearchRegex regex;
  std::vector<SearchHit> hits;
  bool truncated = false;
  bool cancelled = false;
  if (!g_app.regexMode || CompileSearchRegex(query, regex)) {
    RunningSearch running;
    ScopedModalLoop loop;
    SearchPump pump(loop, document);
    const unsigned long flags = CurrentSearchFlags();
    const int count = FPDF_GetPageCount(document);
    for (int i = 0; i < count && !truncated && !g_app.regexError; ++i) {
      // The pane's page is looked up afresh after each round.
      if (!pump.Tick()) {
        cancelled = true;
        break;
      }
      const PaneState& shown = g_app.panes[active];
      const bool onScreen = i == shown.currentPage && shown.pdfPage;
      if (g_app.regexMode) {
        const std::wstring text = PageTextOf(document, i, onScreen ? shown.textPage : nullptr);
        if (!text.empty())
          truncated =
              FindRegexInPageText(text, i, regex, kMaxWholeDocumentHits, hits, pump.Progress());
        if (pump.cancelled()) {
          cancelled = true;
          break;
        }
        continue;
      }
      if (FindPlainInKeptText(document, i, query, flags, kMaxWholeDocumentHits, hits, truncated))
        continue;
      const std::wstring* kept = FindKeptPageText(document, i);
      if (kept && !PlainQueryMayMatch(*kept, query, flags)) continue;
      SearchPage page(document, i, onScreen ? shown.pdfPage : nullptr);
      if (!page.get()) continue;
      truncated = FindPlainOnDocumentPage(document, i, page.get(), query, flags,
                                          kMaxWholeDocumentHits, hits);
    }
  }
  if (cancelled) {
    ClearFindResults();
    return;
  }
  StoreResults(std::move(hits), query, document, truncated, true);

  if (!g_app.searchHits.empty() && !PageOnScreen(active, g_app.searchHits[0].page))
    GoToPage(active, g_app.searchHits[0].page, 0);
  if (truncated && !g_app.regexError) {
    wchar_t text[160];
    swprintf(text, 160,
             L"Search found more than %d results.\nOnly the first %d are shown. Try a more "
             L"specific query.",
             kMaxWholeDocumentHits, kMaxWholeDocumentHits);
    ShowMessageBox(g_app.mainWindow, text, kProductTitle, MB_OK | MB_ICONINFORMATION);
  }
  UpdateFindResultLabel();
  InvalidateMainWindow();
}

void SearchWholeDocument() { SearchWholeDocument(CurrentFindText()); }

void StepSearchResult(int step) {
  if (g_searchRunning) return;
  DropStaleSearchHits();
  const int active = g_app.activePane;
  if (!g_app.wholeDocumentSearched) {
    SearchWholeDocument();
    if (!g_app.searchHits.empty()) {
      ScrollToCurrentHit(PaneToScrollFor(active, g_app.searchHits[g_app.currentHit].page));
      InvalidateMainWindow();
    }
    return;
  }
  if (g_app.searchHits.empty()) return;
  const int next = g_app.currentHit + step;
  if (next >= 0 && next < static_cast<int>(g_app.searchHits.size())) g_app.currentHit = next;
  if (!CurrentHitIsValid()) g_app.currentHit = 0;
  const int page = g_app.searchHits[g_app.currentHit].page;
  // A hit on either page of a Book spread is already on screen.
  if (!PageOnScreen(active, page)) {
    PushLinkHistory(active);
    GoToPage(active, page, 0);
  }
  ScrollToCurrentHit(PaneToScrollFor(active, page));
  UpdateFindResultLabel();
  InvalidateMainWindow();
}

void ScrollToCurrentHit(int pane) {
  if (pane < 0 || pane > 1 || !CurrentHitIsValid()) return;
  const PaneState& state = g_app.panes[pane];
  if (!state.textPage || !HitsBelongTo(GetPaneDocument(pane))) return;
  const SearchHit& hit = g_app.searchHits[g_app.currentHit];
  if (hit.page != state.currentPage) return;
  const int rects = FPDFText_CountRects(state.textPage, hit.firstChar, hit.charCount);
  bool any = false;
  double unionLeft = 0, unionTop = 0, unionRight = 0, unionBottom = 0;
  for (int i = 0; i < rects; ++i) {
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!FPDFText_GetRect(state.textPage, i, &left, &top, &right, &bottom)) continue;
    if (!any) {
      unionLeft = left;
      unionTop = top;
      unionRight = right;
      unionBottom = bottom;
      any = true;
      continue;
    }
    unionLeft = std::min(unionLeft, left);
    unionTop = std::max(unionTop, top);
    unionRight = std::max(unionRight, right);
    unionBottom = std::min(unionBottom, bottom);
  }
  if (any) ScrollPageRectIntoView(pane, unionLeft, unionBottom, unionRight, unionTop);
}

void SyncCurrentHitToPage(int pane) {
  if (pane < 0 || pane > 1) return;
  DropStaleSearchHits();
  if (g_app.findQuery.empty()) return;
  // In Two Documents the other pane shows another document.
  if (GetPaneDocument(pane) != g_hitsDocument) return;
  if (!g_app.wholeDocumentSearched) {
    SearchVisiblePages();
    return;
  }
  if (g_app.searchHits.empty()) return;
  // In Book mode the pane's new page is a spread of two.
  if (CurrentHitIsValid() && PageOnScreen(pane, g_app.searchHits[g_app.currentHit].page)) return;
  for (size_t i = 0; i < g_app.searchHits.size(); ++i) {
    if (PageOnScreen(pane, g_app.searchHits[i].page)) {
      g_app.currentHit = static_cast<int>(i);
      UpdateFindResultLabel();
      return;
    }
  }
}

std::wstring FindResultLabelText() {
  wchar_t text[64] = L"";
  const int count = static_cast<int>(g_app.searchHits.size());
  if (g_app.regexTooComplex) {
    return L"Too complex";
  } else if (g_app.regexError) {
    return L"Bad pattern";
  } else if (count > 0 && g_app.wholeDocumentSearched) {
    swprintf(text, 64, L"%d of %d%ls", g_app.currentHit + 1, count,
             g_app.hitsTruncated ? L"+" : L"");
  } else if (count > 0) {
    swprintf(text, 64, L"%d on page", count);
  } else if (!g_app.findQuery.empty()) {
    return g_app.wholeDocumentSearched ? L"No results" : L"0 on page";
  }
  return text;
}

void UpdateFindResultLabel() { SetFindResultLabel(FindResultLabelText()); }

void DrawSearchHits(HDC dc, int pane, const RECT& paneRect) {
  if (!g_app.findBarVisible || g_app.searchHits.empty() || pane < 0 || pane > 1) return;
  if (g_app.viewMode == ViewTwoDocuments && pane != g_app.activePane) return;
  const PaneState& state = g_app.panes[pane];
  if (!state.pdfPage || !state.textPage || !HitsBelongTo(GetPaneDocument(pane))) return;
  const int charCount = FPDFText_CountChars(state.textPage);
  const float width = static_cast<float>(paneRect.right - paneRect.left);
  const float height = static_cast<float>(paneRect.bottom - paneRect.top);

  Gdiplus::Graphics graphics(dc);
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  Gdiplus::SolidBrush current(Gdiplus::Color(kCurrentHitColor[0], kCurrentHitColor[1],
                                             kCurrentHitColor[2], kCurrentHitColor[3]));
  Gdiplus::SolidBrush other(
      Gdiplus::Color(kOtherHitColor[0], kOtherHitColor[1], kOtherHitColor[2], kOtherHitColor[3]));
  for (size_t i = 0; i < g_app.searchHits.size(); ++i) {
    const SearchHit& hit = g_app.searchHits[i];
    if (hit.page != state.currentPage) continue;
    // Never ask for characters the page does not have.
    if (hit.firstChar < 0 || hit.charCount <= 0 || hit.firstChar > charCount - hit.charCount)
      continue;
    const Gdiplus::SolidBrush& brush = static_cast<int>(i) == g_app.currentHit ? current : other;
    FillTextRange(graphics, brush, pane, state.textPage, hit.firstChar, hit.charCount, width,
                  height);
  }
}

void ClearFindResults() {
  g_app.searchHits.clear();
  g_app.currentHit = -1;
  g_app.hitsTruncated = false;
  g_app.wholeDocumentSearched = false;
  ClearRegexFailure();
  g_app.findQuery.clear();
  g_hitsDocument = nullptr;
  g_hitsPageCount = 0;
  UpdateFindResultLabel();
  if (g_app.mainWindow) InvalidateMainWindow();
}

FPDF_DOCUMENT GetSearchHitsDocument() { return HaveResults() ? g_hitsDocument : nullptr; }

bool SearchHitsAreStale() {
  if (!HaveResults()) return false;
  FPDF_DOCUMENT active = ActiveDocument();
  // Only a document still in a slot is asked for its page count.
  if (!active || active != g_hitsDocument) return true;
  return FPDF_GetPageCount(active) != g_hitsPageCount;
}

void DropStaleSearchHits() {
  if (SearchHitsAreStale()) ClearFindResults();
}

void DropSearchHitsOfDocument(FPDF_DOCUMENT document) {
  DropPageTexts(document);
  if (document && HaveResults() && document == g_hitsDocument) ClearFindResults();
}
