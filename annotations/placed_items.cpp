#include "annotations/placed_items.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <system_error>

#include "annotations/markups.h"
#include "annotations/stamp_library.h"
#include "annotations/text_drop_fonts.h"
#include "common/frame_refresh.h"
#include "common/scoped_engine.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/content_change.h"
#include "document/document_access.h"
#include "document/shelf.h"
#include "fpdf_annot.h"
#include "fpdf_doc.h"
#include "fpdf_edit.h"
#include "fpdf_flatten.h"
#include "view/nav_tree.h"
#include "view/pane_view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr char kRecordKey[] = "KWX";
constexpr wchar_t kRecordTag[] = L"KWX1;";
// A record string longer than this (bytes of UTF-16) is not read: a valid
// one is a short head and at most kMaxPlacedItemTextLength characters.
constexpr unsigned long kMaxRecordBytes = 64 * 1024;

constexpr wchar_t kFlattenCaption[] = L"Flatten Annotations";
// The engine's premultiplied BGRA bitmap format, which the headers do not
// name.
constexpr int kBitmapBgraPremultiplied = 5;

FPDF_DOCUMENT ActiveDocument() { return GetPaneDocument(g_app.activePane); }

bool OwnsMap(FPDF_DOCUMENT document) { return document && g_app.placedItemsDocument == document; }

bool IsBlank(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// A record real as the C library reads it in the "C" locale: leading blanks
// skipped, the longest valid prefix taken, 0 without one. False for a value
// that is not finite or does not fit a double.
bool ReadRecordReal(std::wstring_view field, double& value) {
  size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  std::string narrow;
  for (; i < field.size() && field[i] < 0x80; ++i) narrow.push_back(static_cast<char>(field[i]));
  const char* first = narrow.data();
  const char* last = first + narrow.size();
  // from_chars takes no plus sign.
  if (first != last && *first == '+' && first + 1 != last && first[1] != '+' && first[1] != '-')
    ++first;
  double parsed = 0;
  const std::from_chars_result result =
      std::from_chars(first, last, parsed, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument) {
    value = 0;
    return true;
  }
  if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// A record integer: leading blanks, a sign and decimal digits, 0 without
// digits; saturates far outside every range it is clamped to.
long long ReadRecordInteger(std::wstring_view field) {
  size_t i = 0;
  while (i < field.size() && IsBlank(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == L'+' || field[i] == L'-')) negative = field[i++] == L'-';
  long long value = 0;
  for (; i < field.size() && field[i] >= L'0' && field[i] <= L'9'; ++i)
    value = std::min(value * 10 + (field[i] - L'0'), 1000000000ll);
  return negative ? -value : value;
}

// The text of a record: up to its first NUL, at most the Add Text limit,
// never cut inside a surrogate pair.
std::wstring RecordText(std::wstring_view text) {
  text = text.substr(0, text.find(L'\0'));
  if (text.size() > kMaxPlacedItemTextLength) {
    size_t length = kMaxPlacedItemTextLength;
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    text = text.substr(0, length);
  }
  return std::wstring(text);
}

void AppendReal(std::wstring& out, double value) {
  // "%g": six significant digits, the shorter form, no locale.
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
  out.append(buffer, result.ptr);
  out.push_back(L';');
}

// The record string of a Stamp annotation; empty when absent or too long to
// be a record.
std::wstring ReadRecordString(FPDF_ANNOTATION annotation) {
  const unsigned long bytes = FPDFAnnot_GetStringValue(annotation, kRecordKey, nullptr, 0);
  if (bytes <= 2 || bytes > kMaxRecordBytes) return {};
  return GetAnnotationString(annotation, kRecordKey);
}

// The page box the engine renders (crop box within media box), in the
// page's own space.
FS_RECTF PageBox(FPDF_PAGE page) {
  FS_RECTF box;
  if (FPDF_GetPageBoundingBox(page, &box)) {
    if (box.left > box.right) std::swap(box.left, box.right);
    if (box.bottom > box.top) std::swap(box.bottom, box.top);
    return box;
  }
  return FS_RECTF{0, FPDF_GetPageHeightF(page), FPDF_GetPageWidthF(page), 0};
}

// Moves a record's item so that its centre lies in the page box: an item
// read from a file is always within reach on its page.
void MoveCentreOntoPage(PlacedItem& item, const FS_RECTF& box) {
  const double cx = std::clamp(item.x + item.width / 2, static_cast<double>(box.left),
                               static_cast<double>(box.right));
  const double cy = std::clamp(item.y + item.height / 2, static_cast<double>(box.bottom),
                               static_cast<double>(box.top));
  item.x = cx - item.width / 2;
  item.y = cy - item.height / 2;
}

// The stored items of a loaded page, in annotation order.
std::vector<PlacedItem> ReadStoredItemsOfPage(FPDF_PAGE page) {
  std::vector<PlacedItem> items;
  const int count = FPDFPage_GetAnnotCount(page);
  if (count <= 0) return items;
  const FS_RECTF box = PageBox(page);
  for (int i = 0; i < count; ++i) {
    ScopedAnnot annotation(FPDFPage_GetAnnot(page, i));
    if (!annotation || FPDFAnnot_GetSubtype(annotation.get()) != FPDF_ANNOT_STAMP) continue;
    const std::wstring record = ReadRecordString(annotation.get());
    PlacedItem item;
    if (record.empty() || !ParsePlacedItemRecord(record, item)) continue;
    MoveCentreOntoPage(item, box);
    item.annotIndex = i;
    items.push_back(std::move(item));
  }
  return items;
}

// The pages of the map that hold a pending item of the kind (stamps: every
// kind but text drops), in page order.
std::vector<int32_t> PagesWithPending(bool textDrops) {
  std::vector<int32_t> pages;
  for (const auto& [page, items] : g_app.placedItems)
    for (const PlacedItem& item : items)
      if (item.annotIndex < 0 && (item.kind == PlacedItemTextDrop) == textDrops) {
        pages.push_back(page);
        break;
      }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Puts object into a new Stamp annotation of page that carries item's
// record. Returns the annotation's index, or -1 when any step fails: the
// object is then destroyed and no annotation is left behind.
int AppendToNewStampAnnotation(FPDF_PAGE page, FPDF_PAGEOBJECT object, const PlacedItem& item) {
  ScopedAnnot annotation(FPDFPage_CreateAnnot(page, FPDF_ANNOT_STAMP));
  if (!annotation) {
    FPDFPageObj_Destroy(object);
    return -1;
  }
  // A new annotation has flags 0, which printing skips.
  FPDFAnnot_SetFlags(annotation.get(), FPDF_ANNOT_FLAG_PRINT);
  const PlacedItemBounds bounds = GetPlacedItemPageBounds(item);
  const FS_RECTF rect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
  FPDFAnnot_SetRect(annotation.get(), &rect);
  const int index = FPDFPage_GetAnnotIndex(page, annotation.get());
  if (!FPDFAnnot_AppendObject(annotation.get(), object)) {
    FPDFPageObj_Destroy(object);
    annotation.reset();
    FPDFPage_RemoveAnnot(page, FPDFPage_GetAnnotCount(page) - 1);
    return -1;
  }
  const std::wstring record = FormatPlacedItemRecord(item);
  const std::u16string units(record.begin(), record.end());
  // Without its record the annotation would be a foreign stamp showing the
  // item a second time.
  if (index < 0 || !FPDFAnnot_SetStringValue(annotation.get(), kRecordKey,
                                             reinterpret_cast<FPDF_WIDESTRING>(units.c_str()))) {
    annotation.reset();
    FPDFPage_RemoveAnnot(page, FPDFPage_GetAnnotCount(page) - 1);
    return -1;
  }
  return index;
}

// The engine bitmap of a pending stamp's picture: the library entry's file
// on disk, else the item's own image; null when there is none.
FPDF_BITMAP StampPicture(const PlacedItem& item) {
  const StampLibrary& library = GetStampLibrary();
  if (item.libraryIndex >= 0 && item.libraryIndex < static_cast<int32_t>(library.size()))
    return LoadImageFileAsPdfBitmap(library[static_cast<size_t>(item.libraryIndex)]);
  if (!item.image) return nullptr;
  return CopyGdiplusBitmapToPdfBitmap(*item.image);
}

// Writes one pending stamp into page; its annotation index, or -1.
int WriteStamp(FPDF_DOCUMENT document, FPDF_PAGE page, const PlacedItem& item) {
  ScopedBitmap bitmap(StampPicture(item));
  if (!bitmap) return -1;
  FPDF_PAGEOBJECT image = FPDFPageObj_NewImageObj(document);
  if (!image) return -1;
  FPDF_PAGE pages[1] = {page};
  if (!FPDFImageObj_SetBitmap(pages, 1, image, bitmap.get())) {
    FPDFPageObj_Destroy(image);
    return -1;
  }
  bitmap.reset();
  // The unit square onto the rotated box, its centre on the box centre.
  const double w = item.width;
  const double h = item.height;
  const double c = std::cos(item.angle);
  const double s = std::sin(item.angle);
  FPDFImageObj_SetMatrix(image, w * c, -w * s, h * s, h * c,
                         item.x + w / 2 - (w * c) / 2 - (h * s) / 2,
                         item.y + h / 2 + (w * s) / 2 - (h * c) / 2);
  return AppendToNewStampAnnotation(page, image, item);
}

// The fonts of one text-drop pass, one standard and one embedded slot per
// row, loaded on first use and closed with the pass.
class TextDropFontSlots {
 public:
  explicit TextDropFontSlots(FPDF_DOCUMENT document) : document_(document) {}
  ~TextDropFontSlots() {
    for (Slot& slot : slots_) {
      if (slot.standard) FPDFFont_Close(slot.standard);
      if (slot.embedded) FPDFFont_Close(slot.embedded);
    }
    for (auto& [face, font] : fallback_)
      if (font) FPDFFont_Close(font);
  }
  TextDropFontSlots(const TextDropFontSlots&) = delete;
  TextDropFontSlots& operator=(const TextDropFontSlots&) = delete;

  // Text the standard fonts cannot show gets the row's screen family
  // embedded; text that fits keeps the standard font, as files written
  // before have it. Null when no font can be had.
  FPDF_FONT For(int row, const std::wstring& text) {
    Slot& slot = slots_[TextDropFontRow(row)];
    if (NeedsEmbeddedFont(text)) {
      // Characters the row's face lacks come from a face that has them.
      const std::wstring face = FindFallbackFace(row, text);
      if (!face.empty()) {
        auto found = fallback_.find(face);
        if (found == fallback_.end()) {
          const std::vector<unsigned char> data = LoadFaceFontData(face, 400);
          FPDF_FONT font = data.empty() ? nullptr
                                        : FPDFText_LoadFont(document_, data.data(),
                                                            static_cast<uint32_t>(data.size()),
                                                            FPDF_FONT_TRUETYPE, 1);
          found = fallback_.emplace(face, font).first;
        }
        if (found->second) return found->second;
      }
      if (!slot.embeddedTried) {
        slot.embeddedTried = true;
        const std::vector<unsigned char> data = LoadTextDropFontData(row);
        if (!data.empty())
          slot.embedded = FPDFText_LoadFont(
              document_, data.data(), static_cast<uint32_t>(data.size()), FPDF_FONT_TRUETYPE, 1);
      }
      if (slot.embedded) return slot.embedded;
    }
    if (!slot.standardTried) {
      slot.standardTried = true;
      slot.standard =
          FPDFText_LoadStandardFont(document_, TextDropFonts[TextDropFontRow(row)].pdfFont);
    }
    return slot.standard;
  }

 private:
  struct Slot {
    FPDF_FONT standard = nullptr;
    FPDF_FONT embedded = nullptr;
    bool standardTried = false;
    bool embeddedTried = false;
  };
  FPDF_DOCUMENT document_;
  Slot slots_[kTextDropFontCount];
  std::map<std::wstring, FPDF_FONT> fallback_;
};

// Writes one pending text drop into page; its annotation index, or -1.
int WriteTextDrop(FPDF_DOCUMENT document, FPDF_PAGE page, const PlacedItem& item,
                  TextDropFontSlots& fonts) {
  if (item.text.empty()) return -1;
  const int row = TextDropFontRow(item.fontIndex);
  FPDF_FONT font = fonts.For(row, item.text);
  if (!font) return -1;
  FPDF_PAGEOBJECT text =
      FPDFPageObj_CreateTextObj(document, font, static_cast<float>(item.fontSize));
  if (!text) return -1;
  const std::u16string units(item.text.begin(), item.text.end());
  if (!FPDFText_SetText(text, reinterpret_cast<FPDF_WIDESTRING>(units.c_str()))) {
    FPDFPageObj_Destroy(text);
    return -1;
  }
  const NamedColor& color = TextColorRow(item.colorIndex);
  FPDFPageObj_SetFillColor(text, color.r, color.g, color.b, 255);

  int measuredWidth = 1;
  int measuredHeight = 1;
  MeasureTextDrop(item.text, std::max(1, static_cast<int>(std::floor(item.fontSize * 4.0 + 0.5))),
                  row, measuredWidth, measuredHeight);
  const double tw = measuredWidth / 4.0;
  const double th = measuredHeight / 4.0;
  const double sx = tw > 0 ? item.width / tw : 1;
  const double sy = th > 0 ? item.height / th : 1;
  const double lift = std::max(0.0, th - GetTextDropFontAscent(row, item.fontSize, item.text));
  // The baseline starts at the box's left edge, lift above its bottom, in
  // the box's turned frame; the measured block fills the box.
  const double c = std::cos(item.angle);
  const double s = std::sin(item.angle);
  FPDFPageObj_Transform(text, c * sx, -s * sx, s * sy, c * sy,
                        item.x + item.width / 2 - c * sx * tw / 2 - s * sy * (th / 2 - lift),
                        item.y + item.height / 2 + s * sx * tw / 2 - c * sy * (th / 2 - lift));
  return AppendToNewStampAnnotation(page, text, item);
}

// One writing pass over the pages with pending items of the kind into
// target: the document itself, whose written items then take their
// annotation's index, or a copy of it.
template <class WriteOne>
int WritePending(FPDF_DOCUMENT document, FPDF_DOCUMENT target, bool textDrops, WriteOne writeOne) {
  if (g_readOnlyViewer || !target || !OwnsMap(document)) return 0;
  int written = 0;
  for (int32_t pageIndex : PagesWithPending(textDrops)) {
    ScopedPage page(FPDF_LoadPage(target, pageIndex));
    if (!page) continue;
    for (PlacedItem& item : g_app.placedItems[pageIndex]) {
      if (item.annotIndex >= 0 || (item.kind == PlacedItemTextDrop) != textDrops) continue;
      const int index = writeOne(target, page.get(), item);
      if (index < 0) continue;
      if (target == document) item.annotIndex = index;
      ++written;
    }
  }
  return written;
}

std::shared_ptr<Gdiplus::Bitmap> NewArgbBitmap(int width, int height) {
  auto bitmap = std::make_shared<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

// Gives each annotation of page without a normal appearance the one the
// engine draws for it: the flatten bakes only appearance streams, and
// markups are written without one. A link has none to bake.
void GiveAppearancesForFlatten(FPDF_PAGE page) {
  const int count = FPDFPage_GetAnnotCount(page);
  for (int i = 0; i < count; ++i) {
    ScopedAnnot annotation(FPDFPage_GetAnnot(page, i));
    if (!annotation || FPDFAnnot_GetSubtype(annotation.get()) == FPDF_ANNOT_LINK) continue;
    // An empty appearance is its terminator alone.
    if (FPDFAnnot_GetAP(annotation.get(), FPDF_ANNOT_APPEARANCEMODE_NORMAL, nullptr, 0) > 2)
      continue;
    EPDFAnnot_GenerateAppearance(annotation.get());
  }
}

// A link of a page before the flatten, which drops every annotation of the
// page: its rectangle and what it leads to.
struct KeptLink {
  FS_RECTF rect = {};
  std::string uri;      // a URI action's address; empty for a go-to
  int targetPage = -1;  // a go-to's page of this document
  FPDF_BOOL hasX = 0, hasY = 0, hasZoom = 0;
  FS_FLOAT x = 0, y = 0, zoom = 0;
};

constexpr unsigned long kMaxLinkUriBytes = 64 * 1024;

// The links of page that lead somewhere the engine can write again: a page
// of this document or a URI.
std::vector<KeptLink> CollectLinks(FPDF_DOCUMENT document, FPDF_PAGE page) {
  std::vector<KeptLink> links;
  int position = 0;
  FPDF_LINK link = nullptr;
  while (FPDFLink_Enumerate(page, &position, &link)) {
    KeptLink kept;
    if (!link || !FPDFLink_GetAnnotRect(link, &kept.rect)) continue;
    FPDF_ACTION action = FPDFLink_GetAction(link);
    const unsigned long type = action ? FPDFAction_GetType(action) : PDFACTION_UNSUPPORTED;
    FPDF_DEST dest = FPDFLink_GetDest(document, link);
    if (!dest && type == PDFACTION_GOTO) dest = FPDFAction_GetDest(document, action);
    if (dest) {
      kept.targetPage = FPDFDest_GetDestPageIndex(document, dest);
      FPDFDest_GetLocationInPage(dest, &kept.hasX, &kept.hasY, &kept.hasZoom, &kept.x, &kept.y,
                                 &kept.zoom);
    } else if (type == PDFACTION_URI) {
      const unsigned long size = FPDFAction_GetURIPath(document, action, nullptr, 0);
      if (size > 1 && size <= kMaxLinkUriBytes) {
        std::string uri(size, '\0');
        if (FPDFAction_GetURIPath(document, action, uri.data(), size) == size) {
          uri.resize(size - 1);
          kept.uri = std::move(uri);
        }
      }
    }
    if (kept.targetPage >= 0 || !kept.uri.empty()) links.push_back(std::move(kept));
  }
  return links;
}

// Writes the links again onto the flattened page.
void RestoreLinks(FPDF_DOCUMENT document, FPDF_PAGE page, const std::vector<KeptLink>& links) {
  for (const KeptLink& kept : links) {
    ScopedAnnot annotation(FPDFPage_CreateAnnot(page, FPDF_ANNOT_LINK));
    if (!annotation || !FPDFAnnot_SetRect(annotation.get(), &kept.rect)) continue;
    if (!kept.uri.empty()) {
      FPDFAnnot_SetURI(annotation.get(), kept.uri.c_str());
      continue;
    }
    ScopedPage target(FPDF_LoadPage(document, kept.targetPage));
    if (!target) continue;
    FPDF_DEST dest = EPDFDest_CreateXYZ(target.get(), kept.hasX, kept.x, kept.hasY, kept.y,
                                        kept.hasZoom, kept.zoom);
    FPDF_ACTION action = dest ? EPDFAction_CreateGoTo(document, dest) : nullptr;
    if (action) EPDFAnnot_SetAction(annotation.get(), action);
  }
}

// Keeps only the map's pending items (those that could not be written) and
// returns how many there are.
int KeepOnlyPendingItems() {
  int pending = 0;
  for (auto it = g_app.placedItems.begin(); it != g_app.placedItems.end();) {
    std::vector<PlacedItem>& items = it->second;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const PlacedItem& item) { return item.annotIndex >= 0; }),
                items.end());
    for (PlacedItem& item : items) item.selected = false;
    pending += static_cast<int>(items.size());
    it = items.empty() ? g_app.placedItems.erase(it) : std::next(it);
  }
  return pending;
}

}  // namespace

std::wstring FormatPlacedItemRecord(const PlacedItem& item) {
  const bool textDrop = item.kind == PlacedItemTextDrop;
  std::wstring record = textDrop ? L"KWX1;T;" : L"KWX1;S;";
  for (double value : {item.angle, item.x, item.y, item.width, item.height})
    AppendReal(record, value);
  if (!textDrop) return record;
  for (int32_t value : {item.fontSize, item.fontIndex, item.colorIndex})
    record += std::to_wstring(value) + L';';
  return record + item.text;
}

bool ParsePlacedItemRecord(const std::wstring& record, PlacedItem& item) {
  if (record.size() < 7 || record.compare(0, 5, kRecordTag) != 0 || record[6] != L';') return false;
  const bool textDrop = record[5] == L'T';
  if (!textDrop && record[5] != L'S') return false;
  const size_t fieldCount = textDrop ? 8 : 5;
  std::wstring_view fields[8];
  size_t start = 7;
  for (size_t i = 0; i < fieldCount; ++i) {
    const size_t end = record.find(L';', start);
    if (end == std::wstring::npos) return false;
    fields[i] = std::wstring_view(record).substr(start, end - start);
    start = end + 1;
  }
  double reals[5];
  for (size_t i = 0; i < 5; ++i)
    if (!ReadRecordReal(fields[i], reals[i])) return false;
  const double width = reals[3];
  const double height = reals[4];
  if (!(width > 0) || !(height > 0)) return false;

  PlacedItem read;
  read.angle = std::remainder(reals[0], 2 * kPi);
  read.x = std::clamp(reals[1], -kMaxPlacedItemCoordinate, kMaxPlacedItemCoordinate);
  read.y = std::clamp(reals[2], -kMaxPlacedItemCoordinate, kMaxPlacedItemCoordinate);
  read.width = std::min(width, kMaxPlacedItemCoordinate);
  read.height = std::min(height, kMaxPlacedItemCoordinate);
  if (textDrop) {
    read.kind = PlacedItemTextDrop;
    read.fontSize = static_cast<int32_t>(std::clamp(ReadRecordInteger(fields[5]), 4ll, 96ll));
    const long long font = ReadRecordInteger(fields[6]);
    read.fontIndex = font >= 0 && font < kTextDropFontCount ? static_cast<int32_t>(font) : 0;
    const long long color = ReadRecordInteger(fields[7]);
    read.colorIndex = color >= 0 && color < kTextColorCount ? static_cast<int32_t>(color) : 0;
    read.text = RecordText(std::wstring_view(record).substr(start));
  } else {
    read.kind = PlacedItemStamp;
    read.libraryIndex = -1;
  }
  item = std::move(read);
  return true;
}

const std::shared_ptr<Gdiplus::Bitmap>& EnsurePlacedItemImage(PlacedItem& item) {
  if (!item.image && item.kind == PlacedItemTextDrop && !item.text.empty())
    item.image = RenderTextDropBitmap(item.text, item.fontSize, item.fontIndex, item.colorIndex);
  return item.image;
}

void LoadPlacedItemsFromDocument(FPDF_DOCUMENT document) {
  g_app.placedItems.clear();
  g_app.placedItemsDocument = document;
  if (!document) return;
  const int pageCount = FPDF_GetPageCount(document);
  for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
    ScopedPage page(FPDF_LoadPage(document, pageIndex));
    if (!page) continue;
    std::vector<PlacedItem> items = ReadStoredItemsOfPage(page.get());
    if (!items.empty()) g_app.placedItems[pageIndex] = std::move(items);
  }
}

int WritePendingStampsToDocument(FPDF_DOCUMENT document) {
  return WritePending(document, document, false, WriteStamp);
}

int WritePendingTextDropsToDocument(FPDF_DOCUMENT document) {
  if (g_app.placedItems.empty()) return 0;
  TextDropFontSlots fonts(document);
  return WritePending(document, document, true,
                      [&fonts](FPDF_DOCUMENT target, FPDF_PAGE page, const PlacedItem& item) {
                        return WriteTextDrop(target, page, item, fonts);
                      });
}

int WritePendingPlacedItems(FPDF_DOCUMENT document) {
  if (g_readOnlyViewer || !OwnsMap(document) || g_app.placedItems.empty()) return 0;
  std::vector<int32_t> pages = PagesWithPending(false);
  const std::vector<int32_t> textPages = PagesWithPending(true);
  pages.insert(pages.end(), textPages.begin(), textPages.end());
  if (pages.empty()) return 0;
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());

  const int written =
      WritePendingStampsToDocument(document) + WritePendingTextDropsToDocument(document);
  // The pages are read back, so their vectors follow annotation order (the
  // order the engine paints and the next reload gives).
  g_app.selectedItem = SelectedItem();
  for (int32_t pageIndex : pages) {
    g_app.placedItems.erase(pageIndex);
    ScopedPage page(FPDF_LoadPage(document, pageIndex));
    if (!page) continue;
    std::vector<PlacedItem> items = ReadStoredItemsOfPage(page.get());
    if (!items.empty()) g_app.placedItems[pageIndex] = std::move(items);
  }
  if (written > 0) DocumentContentChanged(document);
  return written;
}

int WritePendingPlacedItemsToCopy(FPDF_DOCUMENT document, FPDF_DOCUMENT copy) {
  if (g_readOnlyViewer || !copy || !OwnsMap(document)) return 0;
  TextDropFontSlots fonts(copy);
  return WritePending(document, copy, false, WriteStamp) +
         WritePending(document, copy, true,
                      [&fonts](FPDF_DOCUMENT target, FPDF_PAGE page, const PlacedItem& item) {
                        return WriteTextDrop(target, page, item, fonts);
                      });
}

PlacedItemBounds GetPlacedItemPageBounds(const PlacedItem& item) {
  const double cx = item.x + item.width / 2;
  const double cy = item.y + item.height / 2;
  const double s = std::fabs(std::sin(item.angle));
  const double c = std::fabs(std::cos(item.angle));
  const double ex = s * item.height / 2 + c * item.width / 2;
  const double ey = c * item.height / 2 + s * item.width / 2;
  PlacedItemBounds bounds;
  bounds.left = static_cast<float>(cx - ex);
  bounds.top = static_cast<float>(cy + ey);
  bounds.right = static_cast<float>(cx + ex);
  bounds.bottom = static_cast<float>(cy - ey);
  return bounds;
}

bool BindPlacedItemsToActiveDocument() {
  FPDF_DOCUMENT document = ActiveDocument();
  if (!document) return false;
  if (OwnsMap(document)) return true;
  bool pending = false;
  for (const auto& [page, items] : g_app.placedItems)
    for (const PlacedItem& item : items) pending = pending || item.annotIndex < 0;
  if (pending) {
    const uint64_t serial = GetDocumentSerial(document);
    if (ShowMessageBox(g_app.mainWindow,
                       L"Stamp or text placements on the other document haven't been saved yet, "
                       L"and will be discarded if you continue.\n\nContinue and discard them?",
                       kProductTitle, MB_OKCANCEL) != IDOK)
      return false;
    // The question ran a message loop: the items go only for the document
    // the user was asked about.
    if (ActiveDocument() != document || GetDocumentSerial(document) != serial) return false;
  }
  g_app.selectedItem = SelectedItem();
  LoadPlacedItemsFromDocument(document);
  return true;
}

bool DetachSelectedPlacedItem() {
  if (g_readOnlyViewer) return false;
  const SelectedItem selected = g_app.selectedItem;
  auto found = g_app.placedItems.find(selected.page);
  if (found == g_app.placedItems.end() || selected.index < 0 ||
      selected.index >= static_cast<int32_t>(found->second.size()))
    return false;
  PlacedItem& item = found->second[static_cast<size_t>(selected.index)];
  if (item.annotIndex < 0) return true;
  FPDF_DOCUMENT document = ActiveDocument();
  if (!OwnsMap(document)) return false;
  const int32_t removed = item.annotIndex;
  {
    ScopedPage page(FPDF_LoadPage(document, selected.page));
    if (!page) return false;
    if (item.kind != PlacedItemTextDrop && !item.image) {
      ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), removed));
      if (annotation)
        item.image = ExtractStampAnnotationBitmap(document, page.get(), annotation.get());
      if (!item.image) return false;
    }
    // Only the item's own annotation goes; a removal the engine refuses
    // leaves the item where the engine still paints it.
    {
      ScopedAnnot annotation(FPDFPage_GetAnnot(page.get(), removed));
      if (!annotation || FPDFAnnot_GetSubtype(annotation.get()) != FPDF_ANNOT_STAMP) return false;
    }
    if (!FPDFPage_RemoveAnnot(page.get(), removed)) return false;
  }
  for (PlacedItem& other : found->second)
    if (other.annotIndex > removed) --other.annotIndex;
  item.annotIndex = -1;
  if (item.kind != PlacedItemTextDrop) item.libraryIndex = -1;
  *GetPaneModifiedFlag(g_app.activePane) = true;
  DocumentContentChanged(document);
  MarkActiveDocumentChanged();
  return true;
}

std::shared_ptr<Gdiplus::Bitmap> ExtractStampAnnotationBitmap(FPDF_DOCUMENT document,
                                                              FPDF_PAGE page,
                                                              FPDF_ANNOTATION annotation) {
  if (!document || !page || !annotation) return nullptr;
  const int count = FPDFAnnot_GetObjectCount(annotation);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGEOBJECT object = FPDFAnnot_GetObject(annotation, i);
    if (!object || FPDFPageObj_GetType(object) != FPDF_PAGEOBJ_IMAGE) continue;
    // The pixel size is asked first: a huge image is never decoded.
    unsigned int w = 0;
    unsigned int h = 0;
    if (!FPDFImageObj_GetImagePixelSize(object, &w, &h) || !IsStampPictureSizeAllowed(w, h))
      return nullptr;
    FS_MATRIX saved;
    if (!FPDFPageObj_GetMatrix(object, &saved)) return nullptr;
    // Rendered through a matrix of its own pixel size, the image comes out
    // one pixel per image pixel.
    const FS_MATRIX natural = {static_cast<float>(w), 0, 0, static_cast<float>(h), 0, 0};
    FPDFPageObj_SetMatrix(object, &natural);
    ScopedBitmap rendered(FPDFImageObj_GetRenderedBitmap(document, page, object));
    FPDFPageObj_SetMatrix(object, &saved);
    return ConvertPdfBitmapToGdiplusBitmap(rendered.get());
  }
  return nullptr;
}

std::shared_ptr<Gdiplus::Bitmap> ConvertPdfBitmapToGdiplusBitmap(FPDF_BITMAP bitmap) {
  if (!bitmap) return nullptr;
  const int width = FPDFBitmap_GetWidth(bitmap);
  const int height = FPDFBitmap_GetHeight(bitmap);
  const int stride = FPDFBitmap_GetStride(bitmap);
  const auto* source = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(bitmap));
  if (!IsStampPictureSizeAllowed(width, height) || !source) return nullptr;
  const int format = FPDFBitmap_GetFormat(bitmap);
  int sourceBytes = 0;
  switch (format) {
    case FPDFBitmap_BGR:
      sourceBytes = 3;
      break;
    case FPDFBitmap_BGRx:
    case FPDFBitmap_BGRA:
    case kBitmapBgraPremultiplied:
      sourceBytes = 4;
      break;
    default:
      return nullptr;
  }
  if (stride < width * sourceBytes) return nullptr;
  std::shared_ptr<Gdiplus::Bitmap> result = NewArgbBitmap(width, height);
  if (!result) return nullptr;
  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data;
  if (result->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return nullptr;
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = source + static_cast<ptrdiff_t>(y) * stride;
    auto* out = static_cast<unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    for (int x = 0; x < width; ++x, in += sourceBytes, out += 4) {
      const unsigned char a =
          format == FPDFBitmap_BGRA || format == kBitmapBgraPremultiplied ? in[3] : 255;
      if (format == kBitmapBgraPremultiplied) {
        for (int k = 0; k < 3; ++k)
          out[k] = a == 0 ? 0 : static_cast<unsigned char>(std::min(255, in[k] * 255 / a));
      } else {
        std::memcpy(out, in, 3);
      }
      out[3] = a;
    }
  }
  result->UnlockBits(&data);
  return result;
}

FPDF_BITMAP CopyGdiplusBitmapToPdfBitmap(Gdiplus::Bitmap& image) {
  const int width = static_cast<int>(image.GetWidth());
  const int height = static_cast<int>(image.GetHeight());
  if (!IsStampPictureSizeAllowed(width, height)) return nullptr;
  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data;
  // A picture that cannot be read is no picture: a transparent stand-in
  // would be written and look done.
  if (image.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return nullptr;
  ScopedBitmap bitmap(FPDFBitmap_Create(width, height, 1));
  auto* target = bitmap ? static_cast<unsigned char*>(FPDFBitmap_GetBuffer(bitmap.get())) : nullptr;
  const int stride = bitmap ? FPDFBitmap_GetStride(bitmap.get()) : 0;
  if (target && stride >= width * 4) {
    // ARGB pixels lie in memory as B, G, R, A: the engine's BGRA.
    for (int y = 0; y < height; ++y)
      std::memcpy(
          target + static_cast<ptrdiff_t>(y) * stride,
          static_cast<const unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
          static_cast<size_t>(width) * 4);
  } else {
    bitmap.reset();
  }
  image.UnlockBits(&data);
  return bitmap.release();
}

FPDF_BITMAP LoadImageFileAsPdfBitmap(const StampLibraryEntry& entry) {
  if (entry.path.empty()) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image = LoadStampPictureFile(entry.path);
  if (!image) return nullptr;
  return CopyGdiplusBitmapToPdfBitmap(*image);
}

void FlattenDocument() {
  if (g_readOnlyViewer) return;
  FPDF_DOCUMENT document = ActiveDocument();
  if (!document) return;
  const uint64_t serial = GetDocumentSerial(document);
  const bool owner = OwnsMap(document);
  bool hasItems = false;
  for (const auto& [page, items] : g_app.placedItems) hasItems = hasItems || !items.empty();
  hasItems = hasItems && owner;
  const wchar_t* question =
      hasItems
          ? L"Flatten will permanently merge all stamps and text drops into the document. They "
            L"will no longer be selectable or deletable.\n\nAnnotations added by other "
            L"applications (form fields, comments, signatures) will also be baked into the page "
            L"content.\n\nContinue?"
          : L"No stamps or text drops to flatten. The document may still contain annotations "
            L"from other applications (form fields, comments, signatures); flattening will bake "
            L"those into the page if any exist.\n\nContinue anyway?";
  if (ShowMessageBox(g_app.mainWindow, question, kFlattenCaption, MB_OKCANCEL | MB_ICONWARNING) !=
      IDOK)
    return;
  // The question ran a message loop: only the document the user was asked
  // about is flattened.
  if (ActiveDocument() != document || GetDocumentSerial(document) != serial ||
      OwnsMap(document) != owner)
    return;

  int unwritten = 0;
  if (owner && !g_app.placedItems.empty()) {
    WritePendingStampsToDocument(document);
    WritePendingTextDropsToDocument(document);
    unwritten = KeepOnlyPendingItems();
  }
  bool flattened = false;
  const int pageCount = FPDF_GetPageCount(document);
  for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
    ScopedPage page(FPDF_LoadPage(document, pageIndex));
    if (!page) continue;
    GiveAppearancesForFlatten(page.get());
    const std::vector<KeptLink> links = CollectLinks(document, page.get());
    if (FPDFPage_Flatten(page.get(), FLAT_NORMALDISPLAY) == FLATTEN_SUCCESS) {
      flattened = true;
      RestoreLinks(document, page.get(), links);
    }
    // Items of a page the engine could not flatten are still annotations.
    if (!owner) continue;
    std::vector<PlacedItem> stored = ReadStoredItemsOfPage(page.get());
    if (stored.empty()) continue;
    std::vector<PlacedItem>& items = g_app.placedItems[pageIndex];
    items.insert(items.begin(), std::make_move_iterator(stored.begin()),
                 std::make_move_iterator(stored.end()));
  }
  g_app.selectedItem = SelectedItem();
  if (flattened || hasItems) {
    *GetPaneModifiedFlag(g_app.activePane) = true;
    MarkActiveDocumentChanged();
    DocumentContentChanged(document);
  }
  RepaintFrame(false);
  if (unwritten > 0)
    ShowMessageBox(g_app.mainWindow,
                   L"Some stamps or text drops could not be written into the document and were "
                   L"not flattened.\n\nThey are still placed on their pages, not saved.",
                   kFlattenCaption, MB_OK | MB_ICONWARNING);
}

bool HasPendingPlacedItems(FPDF_DOCUMENT document) {
  if (!OwnsMap(document)) return false;
  for (const auto& page : g_app.placedItems)
    for (const PlacedItem& item : page.second)
      if (item.annotIndex < 0) return true;
  return false;
}

void ShiftPlacedItemsAfterAnnotationRemoved(FPDF_DOCUMENT document, int32_t page,
                                            int32_t removedIndex) {
  if (!OwnsMap(document)) return;
  auto found = g_app.placedItems.find(page);
  if (found == g_app.placedItems.end()) return;
  for (PlacedItem& item : found->second)
    if (item.annotIndex > removedIndex) --item.annotIndex;
}

void ClearPlacedItemsOfDocument(FPDF_DOCUMENT document) {
  if (!OwnsMap(document)) return;
  g_app.placedItems.clear();
  g_app.selectedItem = SelectedItem();
}

void ForgetPlacedItemsOfDocument(FPDF_DOCUMENT document) {
  if (!OwnsMap(document)) return;
  g_app.placedItems.clear();
  g_app.placedItemsDocument = nullptr;
  g_app.selectedItem = SelectedItem();
}
