#include "document/page_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/scoped_engine.h"
#include "document/page_text_fill.h"

namespace {

// The three vectors run in parallel, one element per page. The kept flag tells a page whose text
// is empty from a page not extracted yet.
struct KeptDocument {
  FPDF_DOCUMENT document = nullptr;
  int pageCount = 0;                // the document's page count when first kept
  std::vector<std::wstring> texts;  // by page index
  std::vector<bool> kept;           // texts[i] holds page i's text
  std::vector<bool> charIndexed;    // unit j of texts[i] is character j of page i
};

std::vector<KeptDocument> g_kept;
size_t g_keptChars = 0;

// The sizes are subtracted while the texts still exist. Erasing invalidates iterators and pointers
// into g_kept.
void Forget(std::vector<KeptDocument>::iterator entry) {
  for (const std::wstring& text : entry->texts) g_keptChars -= text.size();
  g_kept.erase(entry);
}

std::vector<KeptDocument>::iterator EntryOf(FPDF_DOCUMENT document) {
  return std::find_if(g_kept.begin(), g_kept.end(),
                      [&](const KeptDocument& entry) { return entry.document == document; });
}

// The entry of document when it still fits its page count; a stale one is
// forgotten.
KeptDocument* LiveEntry(FPDF_DOCUMENT document) {
  auto entry = EntryOf(document);
  if (entry == g_kept.end()) return nullptr;
  if (FPDF_GetPageCount(document) != entry->pageCount) {
    Forget(entry);
    return nullptr;
  }
  return &*entry;
}

}  // namespace

std::wstring ExtractTextPageText(FPDF_TEXTPAGE textPage, bool* charIndexed) {
  if (charIndexed) *charIndexed = false;
  if (!textPage) return {};
  const int count = FPDFText_CountChars(textPage);
  if (count <= 0) return {};
  // One unit more than the characters leaves room for the terminating zero that FPDFText_GetText
  // writes and counts.
  std::vector<unsigned short> units(static_cast<size_t>(count) + 1, 0);
  const int written = FPDFText_GetText(textPage, 0, count, units.data());
  if (written <= 1 || written > count + 1) return {};
  std::wstring text(units.begin(), units.begin() + (written - 1));
  // With 5 characters, 6 written units mean 5 of text and a match. A surrogate pair or a left-out
  // character would shift later positions, so the flag stays false.
  if (charIndexed)
    *charIndexed = written - 1 == count && std::none_of(text.begin(), text.end(), [](wchar_t c) {
                     return c >= 0xD800 && c <= 0xDFFF;
                   });
  return text;
}

std::wstring ReadableEngineText(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\uFFFE' || c == L'\u0002') c = L'-';
  return text;
}

const std::wstring* FindKeptPageText(FPDF_DOCUMENT document, int page) {
  if (!document || page < 0) return nullptr;
  KeptDocument* entry = LiveEntry(document);
  if (!entry || page >= entry->pageCount || !entry->kept[static_cast<size_t>(page)]) return nullptr;
  return &entry->texts[static_cast<size_t>(page)];
}

void KeepPageText(FPDF_DOCUMENT document, int page, std::wstring text, bool charIndexed) {
  if (!document || page < 0) return;
  // The limit is tested before an entry is created or a text replaced, so a refused text changes
  // nothing already kept.
  if (g_keptChars + text.size() > kMaxKeptPageTextChars) return;
  KeptDocument* entry = LiveEntry(document);
  if (!entry) {
    const int count = FPDF_GetPageCount(document);
    if (count <= 0) return;
    g_kept.push_back(KeptDocument{document, count, std::vector<std::wstring>(count),
                                  std::vector<bool>(count, false),
                                  std::vector<bool>(count, false)});
    entry = &g_kept.back();
  }
  if (page >= entry->pageCount) return;
  const size_t index = static_cast<size_t>(page);
  // A page not kept before has an empty string here, so nothing is subtracted; a replaced text
  // gives back its size first.
  g_keptChars -= entry->texts[index].size();
  g_keptChars += text.size();
  entry->texts[index] = std::move(text);
  entry->kept[index] = true;
  entry->charIndexed[index] = charIndexed;
}

bool KeptPageTextIsCharIndexed(FPDF_DOCUMENT document, int page) {
  if (!FindKeptPageText(document, page)) return false;
  // The successful lookup above proves that the entry exists and the index is in range, so the
  // iterator can be dereferenced.
  return EntryOf(document)->charIndexed[static_cast<size_t>(page)];
}

std::wstring PageTextOf(FPDF_DOCUMENT document, int page, FPDF_TEXTPAGE textPage) {
  if (const std::wstring* kept = FindKeptPageText(document, page)) return *kept;
  std::wstring text;
  bool charIndexed = false;
  if (textPage) {
    text = ExtractTextPageText(textPage, &charIndexed);
  } else {
    ScopedPage loaded(FPDF_LoadPage(document, page));
    if (!loaded) return {};
    ScopedTextPage own(FPDFText_LoadPage(loaded.get()));
    if (!own) return {};
    text = ExtractTextPageText(own.get(), &charIndexed);
  }
  KeepPageText(document, page, text, charIndexed);
  return text;
}

void DropPageTexts(FPDF_DOCUMENT document) {
  StopPageTextFill(document);
  auto entry = EntryOf(document);
  if (document && entry != g_kept.end()) Forget(entry);
}

void DropAllPageTexts() {
  g_kept.clear();
  g_keptChars = 0;
}

size_t KeptPageTextChars() { return g_keptChars; }
