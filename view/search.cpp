#include "view/search.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <utility>

#include "common/fault_guard.h"
#include "common/scoped_engine.h"
#include "common/frame_refresh.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/document_access.h"
#include "fpdf_text.h"
#include "view/find_bar.h"
#include "view/links_history.h"
#include "view/pane_geometry.h"
#include "view/pane_view.h"
#include "view/text_highlight.h"

namespace {

// The worker's stack: its reserve, and how much of it stays unused by the
// matcher so that the epsilon steps between two counted steps and the
// unwinding of an abandoned match always fit.
constexpr SIZE_T kRegexStackReserve = SIZE_T{256} << 20;
constexpr uintptr_t kRegexStackMargin = uintptr_t{48} << 20;

const BYTE kCurrentHitColor[4] = {180, 155, 50, 200};
const BYTE kOtherHitColor[4] = {120, 255, 220, 0};

// The document the results came from and its page count then.
FPDF_DOCUMENT g_hitsDocument = nullptr;
int g_hitsPageCount = 0;
// The last query searched: what the edit holds, for use without the edit.
std::wstring g_lastFindText;

FPDF_DOCUMENT ActiveDocument() { return GetPaneDocument(g_app.activePane); }

bool HaveResults() { return !g_app.findQuery.empty() || !g_app.searchHits.empty(); }

bool CurrentHitIsValid() {
  return g_app.currentHit >= 0 && g_app.currentHit < static_cast<int>(g_app.searchHits.size());
}

// Results bound to document and fitting it: the pane may use them.
bool HitsBelongTo(FPDF_DOCUMENT document) {
  return document && document == g_hitsDocument && !SearchHitsAreStale();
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

// The text of a text page, one unit per character index.
std::wstring TextPageText(FPDF_TEXTPAGE textPage) {
  const int count = FPDFText_CountChars(textPage);
  if (count <= 0) return {};
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  const int written = FPDFText_GetText(textPage, 0, count, units.data());
  if (written <= 1) return {};
  return std::wstring(units.begin(), units.begin() + (written - 1));
}

// --- The counted matcher ---------------------------------------------------

struct RegexStepsExceeded {};

// What the iterators of one match charge: the account and the lowest stack
// address the matcher may reach.
struct RegexMeter {
  RegexWork* work = nullptr;
  uintptr_t stackFloor = 0;
};

// A pointer into the text that charges every move and read to its meter and
// throws RegexStepsExceeded when the account is spent or the stack runs
// low. The matcher touches the text on every character it tries, so this
// bounds both its time and its recursion depth.
class MeteredIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = wchar_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const wchar_t*;
  using reference = const wchar_t&;

  MeteredIterator() = default;
  MeteredIterator(const wchar_t* position, RegexMeter* meter)
      : position_(position), meter_(meter) {}

  const wchar_t* base() const { return position_; }

  reference operator*() const {
    Charge();
    return *position_;
  }
  reference operator[](difference_type n) const {
    Charge();
    return position_[n];
  }
  MeteredIterator& operator++() {
    Charge();
    ++position_;
    return *this;
  }
  MeteredIterator operator++(int) {
    MeteredIterator before = *this;
    ++*this;
    return before;
  }
  MeteredIterator& operator--() {
    Charge();
    --position_;
    return *this;
  }
  MeteredIterator operator--(int) {
    MeteredIterator before = *this;
    --*this;
    return before;
  }
  MeteredIterator& operator+=(difference_type n) {
    Charge();
    position_ += n;
    return *this;
  }
  MeteredIterator& operator-=(difference_type n) {
    Charge();
    position_ -= n;
    return *this;
  }
  friend MeteredIterator operator+(MeteredIterator it, difference_type n) { return it += n; }
  friend MeteredIterator operator+(difference_type n, MeteredIterator it) { return it += n; }
  friend MeteredIterator operator-(MeteredIterator it, difference_type n) { return it -= n; }
  friend difference_type operator-(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ - b.position_;
  }
  friend bool operator==(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ == b.position_;
  }
  friend bool operator!=(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ != b.position_;
  }
  friend bool operator<(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ < b.position_;
  }
  friend bool operator>(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ > b.position_;
  }
  friend bool operator<=(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ <= b.position_;
  }
  friend bool operator>=(const MeteredIterator& a, const MeteredIterator& b) {
    return a.position_ >= b.position_;
  }

 private:
  void Charge() const {
    if (!meter_) return;
    if (++meter_->work->steps > meter_->work->allowance) throw RegexStepsExceeded();
    if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < meter_->stackFloor)
      throw RegexStepsExceeded();
  }

  const wchar_t* position_ = nullptr;
  RegexMeter* meter_ = nullptr;
};

uintptr_t StackFloorOfThisThread() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return low + kRegexStackMargin < high ? low + kRegexStackMargin : high;
}

struct WorkerCall {
  void (*body)(void*) = nullptr;
  void* context = nullptr;
  bool ok = false;
};

DWORD WINAPI RegexWorkerMain(void* parameter) {
  WorkerCall* call = static_cast<WorkerCall*>(parameter);
  call->ok = RunWithFaultGuard(L"Regular expression", call->body, call->context);
  return 0;
}

struct CompileCall {
  const std::wstring* query = nullptr;
  std::wregex* regex = nullptr;
  bool ok = false;
};

void CompileOnWorker(void* parameter) {
  CompileCall* call = static_cast<CompileCall*>(parameter);
  try {
    call->regex->assign(*call->query, std::regex_constants::ECMAScript);
    call->ok = true;
  } catch (...) {
    // std::regex_error for a bad pattern, std::bad_alloc for a huge one.
    call->ok = false;
  }
}

// The text of one page for the matcher.
struct PageText {
  int pageIndex = 0;
  std::wstring text;
};

struct MatchCall {
  const std::vector<PageText>* pages = nullptr;
  const std::wregex* regex = nullptr;
  size_t room = 0;
  std::vector<SearchHit>* hits = nullptr;
  RegexWork* work = nullptr;
  RegexOutcome outcome = RegexOutcome::kFailed;
};

// Collects the non-empty matches of each page in turn.
void MatchOnWorker(void* parameter) {
  MatchCall* call = static_cast<MatchCall*>(parameter);
  RegexMeter meter;
  meter.work = call->work;
  meter.stackFloor = StackFloorOfThisThread();
  try {
    size_t added = 0;
    for (const PageText& page : *call->pages) {
      const wchar_t* begin = page.text.data();
      const wchar_t* end = begin + page.text.size();
      using Matches = std::regex_iterator<MeteredIterator, wchar_t>;
      Matches it(MeteredIterator(begin, &meter), MeteredIterator(end, &meter), *call->regex);
      for (const Matches last; it != last; ++it) {
        const std::sub_match<MeteredIterator>& match = (*it)[0];
        const std::ptrdiff_t length = match.second.base() - match.first.base();
        if (length <= 0) continue;
        if (added >= call->room) {
          call->outcome = RegexOutcome::kTruncated;
          return;
        }
        call->hits->push_back(SearchHit{page.pageIndex,
                                        static_cast<int32_t>(match.first.base() - begin),
                                        static_cast<int32_t>(length)});
        ++added;
      }
    }
    call->outcome = RegexOutcome::kComplete;
  } catch (...) {
    // RegexStepsExceeded, std::regex_error (the matcher's own limits),
    // std::bad_alloc.
    call->outcome = RegexOutcome::kFailed;
  }
}

// Matches regex over pages on one worker, appending to hits; work's
// allowance grows by the pages' characters first.
RegexOutcome MatchPageTexts(const std::vector<PageText>& pages, const std::wregex& regex,
                            size_t room, std::vector<SearchHit>& hits, RegexWork& work) {
  for (const PageText& page : pages) work.allowance += kRegexStepsPerChar * page.text.size();
  MatchCall call;
  call.pages = &pages;
  call.regex = &regex;
  call.room = room;
  call.hits = &hits;
  call.work = &work;
  if (!RunOnRegexStack(MatchOnWorker, &call)) return RegexOutcome::kFailed;
  return call.outcome;
}

// Room left under limit (no limit when it is 0 or less) while hits holds held.
size_t RoomUnder(int limit, size_t held) {
  if (limit <= 0) return kUnlimitedMatches;
  return held >= static_cast<size_t>(limit) ? 0 : static_cast<size_t>(limit) - held;
}

// The text of a loaded page; empty when it has no text page or characters.
std::wstring LoadedPageText(FPDF_PAGE page) {
  ScopedTextPage textPage(FPDFText_LoadPage(page));
  return textPage.get() ? TextPageText(textPage.get()) : std::wstring();
}

// Whole-document regex search: pages go to the worker in batches of about
// this many characters, so that one thread serves many pages.
constexpr size_t kRegexBatchChars = size_t{1} << 20;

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

bool RunOnRegexStack(void (*body)(void*), void* context) {
  WorkerCall call;
  call.body = body;
  call.context = context;
  HANDLE thread = CreateThread(nullptr, kRegexStackReserve, RegexWorkerMain, &call,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return false;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return call.ok;
}

bool CompileSearchRegex(const std::wstring& query, std::wregex& regex) {
  CompileCall call;
  call.query = &query;
  call.regex = &regex;
  if (!RunOnRegexStack(CompileOnWorker, &call) || !call.ok) {
    regex = std::wregex();
    g_app.regexError = true;
    return false;
  }
  return true;
}

RegexOutcome FindRegexInText(const std::wstring& text, const std::wregex& regex, size_t room,
                             std::vector<RegexMatch>& matches, RegexWork* work) {
  RegexWork own;
  const std::vector<PageText> pages = {PageText{0, text}};
  std::vector<SearchHit> hits;
  const RegexOutcome outcome = MatchPageTexts(pages, regex, room, hits, work ? *work : own);
  for (const SearchHit& hit : hits) matches.push_back(RegexMatch{hit.firstChar, hit.charCount});
  return outcome;
}

bool FindRegexOnPage(FPDF_PAGE page, int pageIndex, const std::wregex& regex, int limit,
                     std::vector<SearchHit>& hits, RegexWork* work) {
  std::vector<PageText> pages = {PageText{pageIndex, LoadedPageText(page)}};
  if (pages[0].text.empty()) return false;
  RegexWork own;
  const RegexOutcome outcome =
      MatchPageTexts(pages, regex, RoomUnder(limit, hits.size()), hits, work ? *work : own);
  if (outcome == RegexOutcome::kFailed) {
    g_app.regexError = true;
    return false;
  }
  return outcome == RegexOutcome::kTruncated;
}

bool FindPlainOnPage(FPDF_PAGE page, int pageIndex, const std::wstring& query, unsigned long flags,
                     int limit, std::vector<SearchHit>& hits) {
  if (query.empty()) return false;
  ScopedTextPage textPage(FPDFText_LoadPage(page));
  if (!textPage.get()) return false;
  FPDF_SCHHANDLE search = FPDFText_FindStart(
      textPage.get(), reinterpret_cast<FPDF_WIDESTRING>(query.c_str()), flags, 0);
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

std::wstring CurrentFindText() {
  std::wstring text;
  if (!GetFindEditText(&text)) return g_lastFindText;
  return text;
}

void SearchVisiblePages(const std::wstring& query) {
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
    if (!listed) pages.push_back(ShownPage{state.currentPage, state.pdfPage});
  }

  g_app.regexError = false;
  std::wregex regex;
  std::vector<SearchHit> hits;
  if (!g_app.regexMode || CompileSearchRegex(query, regex)) {
    RegexWork work;
    const unsigned long flags = CurrentSearchFlags();
    for (const ShownPage& shown : pages) {
      if (g_app.regexError) break;
      if (g_app.regexMode)
        FindRegexOnPage(shown.page, shown.index, regex, 0, hits, &work);
      else
        FindPlainOnPage(shown.page, shown.index, query, flags, 0, hits);
    }
  }
  SortSearchHits(hits);
  StoreResults(std::move(hits), query, document, false, false);
  UpdateFindResultLabel();
  InvalidateMainWindow();
}

void SearchVisiblePages() { SearchVisiblePages(CurrentFindText()); }

void SearchWholeDocument(const std::wstring& query) {
  FPDF_DOCUMENT document = ActiveDocument();
  if (query.empty() || !document) {
    ClearFindResults();
    return;
  }
  const int active = g_app.activePane;
  const PaneState& shown = g_app.panes[active];

  g_app.regexError = false;
  std::wregex regex;
  std::vector<SearchHit> hits;
  bool truncated = false;
  if (!g_app.regexMode || CompileSearchRegex(query, regex)) {
    RegexWork work;
    std::vector<PageText> batch;
    size_t batchChars = 0;
    // Matches the pages collected so far.
    auto matchBatch = [&]() {
      if (batch.empty()) return;
      const RegexOutcome outcome =
          MatchPageTexts(batch, regex, RoomUnder(kMaxWholeDocumentHits, hits.size()), hits, work);
      if (outcome == RegexOutcome::kFailed) g_app.regexError = true;
      truncated = outcome == RegexOutcome::kTruncated;
      batch.clear();
      batchChars = 0;
    };
    const unsigned long flags = CurrentSearchFlags();
    const int count = FPDF_GetPageCount(document);
    for (int i = 0; i < count && !truncated && !g_app.regexError; ++i) {
      SearchPage page(document, i, i == shown.currentPage ? shown.pdfPage : nullptr);
      if (!page.get()) continue;
      if (!g_app.regexMode) {
        truncated = FindPlainOnPage(page.get(), i, query, flags, kMaxWholeDocumentHits, hits);
        continue;
      }
      PageText text{i, LoadedPageText(page.get())};
      if (text.text.empty()) continue;
      batchChars += text.text.size();
      batch.push_back(std::move(text));
      if (batchChars >= kRegexBatchChars) matchBatch();
    }
    if (g_app.regexMode && !truncated && !g_app.regexError) matchBatch();
  }
  StoreResults(std::move(hits), query, document, truncated, true);

  if (!g_app.searchHits.empty() && g_app.searchHits[0].page != g_app.panes[active].currentPage)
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
  DropStaleSearchHits();
  const int active = g_app.activePane;
  if (!g_app.wholeDocumentSearched) {
    SearchWholeDocument();
    if (!g_app.searchHits.empty()) {
      ScrollToCurrentHit(active);
      InvalidateMainWindow();
    }
    return;
  }
  if (g_app.searchHits.empty()) return;
  const int next = g_app.currentHit + step;
  if (next >= 0 && next < static_cast<int>(g_app.searchHits.size())) g_app.currentHit = next;
  if (!CurrentHitIsValid()) g_app.currentHit = 0;
  const int page = g_app.searchHits[g_app.currentHit].page;
  if (page != g_app.panes[active].currentPage) {
    PushLinkHistory(active);
    GoToPage(active, page, 0);
  }
  ScrollToCurrentHit(active);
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
  const int page = g_app.panes[pane].currentPage;
  if (CurrentHitIsValid() && g_app.searchHits[g_app.currentHit].page == page) return;
  for (size_t i = 0; i < g_app.searchHits.size(); ++i) {
    if (g_app.searchHits[i].page == page) {
      g_app.currentHit = static_cast<int>(i);
      UpdateFindResultLabel();
      return;
    }
  }
}

std::wstring FindResultLabelText() {
  wchar_t text[64] = L"";
  const int count = static_cast<int>(g_app.searchHits.size());
  if (g_app.regexError) {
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
  g_app.regexError = false;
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
  if (document && HaveResults() && document == g_hitsDocument) ClearFindResults();
}
