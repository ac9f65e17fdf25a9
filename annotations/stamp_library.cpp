/*
 * Keeps the list of stamps in memory in step with the PNG files of the stamps folder, with
 * stamps.lst and with the stamps already placed. LoadStampLibrary builds the list from the file,
 * or from the folder when there is none; imports, removals and list writes then work on that one
 * list. Placed items refer to entries by index, so whatever inserts, erases or reorders entries
 * must also correct those indices or give the items their own image. The Date stamp, when present,
 * is entry 0 and is not written to stamps.lst. Full pictures are decoded on first use, and user
 * stamps are listed from their file headers alone.
 */
#include "annotations/stamp_library.h"

#include <objidl.h>
#include <shobjidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "annotations/image_header.h"
#include "annotations/placed_items.h"
#include "annotations/placing.h"
#include "common/frame_refresh.h"
#include "common/replace_file.h"
#include "common/scoped_win32.h"
#include "common/ui_seam.h"
#include "document/app_state.h"
#include "document/path_keys.h"
#include "settings/settings.h"

const wchar_t kStampListFileName[] = L"stamps.lst";
const wchar_t kDateStampFileName[] = L"__date__.png";

namespace {

constexpr size_t kMaxListLineLength = 259;
constexpr int kMaxNumberedCopy = 998;
constexpr float kDateStampFontPixels = 52.0f;
constexpr float kDateStampMargin = 8.0f;

// Paths are formed as folder + name without adding a separator, so the value has to end with one.
// An empty value means there is no stamps folder, and callers then do nothing.
std::wstring StampsFolder() { return g_app.stampsFolder; }

// What the loads of this run learnt of stamps.lst.
struct StampListState {
  // The list existed but could not be read: it is never written over.
  bool unreadable = false;
  // Set once the user has been warned, so that later writes are skipped silently instead of
  // showing the message again.
  bool told = false;
  // Lines the last load kept without loading them; written after the
  // library's own.
  std::vector<std::string> keptLines;
};

StampListState& ListState() {
  static StampListState state;
  return state;
}

// The part after the last backslash or slash.
std::wstring FileNameOf(const std::wstring& path) {
  // A path that ends in a separator gives an empty name, which ImportStampImage refuses.
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The file name up to its last ".", at most 63 characters.
std::wstring DisplayNameOf(const std::wstring& fileName) {
  // Only the last dot counts: "a.b.png" is shown as "a.b", and a name without a dot is kept whole.
  const size_t dot = fileName.rfind(L'.');
  std::wstring name = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
  if (name.size() > kMaxStampNameLength) name.resize(kMaxStampNameLength);
  return name;
}

bool EndsWithPng(const std::wstring& name) {
  return name.size() >= 4 && PathsEqualIgnoreCase(name.c_str() + name.size() - 4, L".png");
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads a whole file of at most limit bytes; false when it cannot be opened
// or read, or is larger.
bool ReadBoundedFile(const std::wstring& path, uint64_t limit, std::string& bytes) {
  bytes.clear();
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER size = {};
  // The size is checked before the buffer is allocated, so an oversized file costs no memory.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<uint64_t>(size.QuadPart) > limit)
    return false;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
    DWORD read = 0;
    // Zero bytes read before the stated size is reached means that the file became shorter in the
    // meantime. That counts as a failure, though bytes may already hold a part of it.
    if (!ReadFile(file.get(), &bytes[done], chunk, &read, nullptr) || read == 0) return false;
    done += read;
  }
  return true;
}

// The header of the image file at path from its first bytes; false when
// it cannot be read or states no size.
bool ReadHeaderOfFile(const std::wstring& path, ImageHeaderInfo& header) {
  constexpr DWORD kHeaderBytes = 64 * 1024;
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  std::string bytes(kHeaderBytes, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), kHeaderBytes, &read, nullptr)) return false;
  // A shorter file is not an error here: the parser is told how many bytes were really read. The
  // picture's size has to be stated within the first 64 KB.
  return ReadImageHeaderInfo(reinterpret_cast<const uint8_t*>(bytes.data()), read, header);
}

// A stream over a copy of bytes; null when memory runs out.
IStream* CreateMemoryStream(const std::string& bytes) {
  // CreateStreamOnHGlobal needs a movable block. A movable block of size 0 could not be locked, so
  // empty input still gets one byte.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  if (!bytes.empty()) memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream owns the block and frees it on its last release. Until this call succeeds
  // the block is still ours, which is why the failure path frees it.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return nullptr;
  }
  return stream;
}

// width x height, or scaled down (ratio kept, each side at least 1) so that
// the longer side is side.
StampThumbnailSize FitWithin(int32_t width, int32_t height, int32_t side) {
  StampThumbnailSize size;
  size.width = std::max(1, width);
  size.height = std::max(1, height);
  const int32_t longer = std::max(size.width, size.height);
  // Pictures are never enlarged here; one that already fits is returned as it is.
  if (longer <= side) return size;
  const double scale = static_cast<double>(side) / longer;
  // With side 512, a 2000 x 30 picture is scaled by 0.256 to 512 x 8. A 3000 x 2 picture would
  // round to a height of 0, and the clamp makes that 1.
  size.width = std::clamp(static_cast<int32_t>(std::lround(size.width * scale)), 1, side);
  size.height = std::clamp(static_cast<int32_t>(std::lround(size.height * scale)), 1, side);
  return size;
}

// A size limit of pictures decoded: a side and in all.
struct DecodeBounds {
  uint32_t side = 0;
  uint64_t pixels = 0;
};
// The wider use of these limits is for pictures from elsewhere, such as import sources;
// PictureBounds is applied to the library's own files.
DecodeBounds SourceBounds() { return {kMaxStampImageSide, kMaxStampImagePixels}; }
DecodeBounds PictureBounds() { return {kMaxStampPictureSide, kMaxStampPicturePixels}; }

bool IsWithin(const DecodeBounds& bounds, uint64_t width, uint64_t height) {
  // Both sides are compared with a 32-bit limit before they are multiplied, so the 64-bit product
  // cannot overflow.
  return width > 0 && height > 0 && width <= bounds.side && height <= bounds.side &&
         width * height <= bounds.pixels;
}

// Decodes the image file at path from a memory copy when its header states
// a size within bounds; header is filled from the file's own bytes. Null
// for an unreadable file, an unknown format, a size outside bounds (found
// before anything is decoded) or a decode that fails or disagrees with the
// header.
std::unique_ptr<Gdiplus::Bitmap> DecodeImageFile(const std::wstring& path,
                                                 const DecodeBounds& bounds,
                                                 ImageHeaderInfo& header) {
  std::string bytes;
  if (!ReadBoundedFile(path, kMaxStampImageFileBytes, bytes) || bytes.empty()) return nullptr;
  if (!ReadImageHeaderInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header) ||
      !IsWithin(bounds, header.width, header.height))
    return nullptr;
  // GDI+ keeps a file it decodes open for the bitmap's life: it reads a
  // copy in memory, and the copy is converted so the stream can go too.
  ScopedCom<IStream> stream;
  *stream.put() = CreateMemoryStream(bytes);
  if (!stream) return nullptr;
  // Assigning a new string gives the memory back, which clear() would not do. The file's bytes are
  // then not held twice while the picture is decoded.
  bytes = std::string();
  std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream.get()));
  if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok ||
      !IsWithin(bounds, decoded->GetWidth(), decoded->GetHeight()))
    return nullptr;
  return decoded;
}

// Copies source's pixels into a new 32-bit ARGB bitmap; null on failure.
std::unique_ptr<Gdiplus::Bitmap> CopyAsArgb(Gdiplus::Bitmap& source) {
  const UINT width = source.GetWidth();
  const UINT height = source.GetHeight();
  if (width == 0 || height == 0 || width > kMaxStampImageSide || height > kMaxStampImageSide ||
      static_cast<uint64_t>(width) * height > kMaxStampImagePixels)
    return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> copy(
      new Gdiplus::Bitmap(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB));
  if (!copy || copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::Rect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData from = {};
  // LockBits converts to 32-bit ARGB whatever the source's format, so the rows can be copied as
  // plain bytes.
  if (source.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &from) !=
      Gdiplus::Ok)
    return nullptr;
  Gdiplus::BitmapData to = {};
  bool copied = false;
  if (copy->LockBits(&rect, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &to) ==
      Gdiplus::Ok) {
    // The rows are copied one at a time because the two strides may differ, and a stride may be
    // negative for a bottom-up image.
    for (UINT row = 0; row < height; ++row)
      memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(row) * to.Stride,
             static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(row) * from.Stride,
             static_cast<size_t>(width) * 4);
    // The pixels count as copied only when the unlock succeeds, since that is when a temporary
    // buffer would be written back.
    copied = copy->UnlockBits(&to) == Gdiplus::Ok;
  }
  // Runs whether or not the destination could be locked, so the source is not left locked.
  source.UnlockBits(&from);
  if (!copied) return nullptr;
  return copy;
}

Gdiplus::RotateFlipType OrientationTurn(int32_t orientation) {
  // These are the EXIF orientation values: 6, for example, needs a clockwise quarter turn to be
  // upright. Value 1 and unknown values leave the picture as it is.
  switch (orientation) {
    case 2:
      return Gdiplus::RotateNoneFlipX;
    case 3:
      return Gdiplus::Rotate180FlipNone;
    case 4:
      return Gdiplus::RotateNoneFlipY;
    case 5:
      return Gdiplus::Rotate90FlipX;
    case 6:
      return Gdiplus::Rotate90FlipNone;
    case 7:
      return Gdiplus::Rotate270FlipX;
    case 8:
      return Gdiplus::Rotate270FlipNone;
    default:
      return Gdiplus::RotateNoneFlipNone;
  }
}

// An import source as the new stamp's 32-bit ARGB picture: turned upright
// by its EXIF orientation, its ratio checked, scaled down to the imported
// size. A new ARGB copy whatever the source's format: JPEG and BMP decode
// as 24-bit, GIF and some PNGs as indexed, none of which keep the alpha
// the white rule writes. Null on any refusal.
std::unique_ptr<Gdiplus::Bitmap> LoadImportSource(const std::wstring& source) {
  ImageHeaderInfo header;
  std::unique_ptr<Gdiplus::Bitmap> decoded = DecodeImageFile(source, SourceBounds(), header);
  if (!decoded) return nullptr;
  // The turn comes before the ratio check because it can swap the sides. A 1000 x 150 file with
  // orientation 6 becomes 150 x 1000, ratio 0.15, and is refused, although its stored ratio of
  // 6.67 would have passed.
  if (header.orientation != 1 &&
      decoded->RotateFlip(OrientationTurn(header.orientation)) != Gdiplus::Ok)
    return nullptr;
  const auto width = static_cast<int32_t>(decoded->GetWidth());
  const auto height = static_cast<int32_t>(decoded->GetHeight());
  if (!IsStampAspectRatioAccepted(width, height)) return nullptr;
  const StampThumbnailSize kept = GetImportedStampSize(width, height);
  // Both ways out return a new ARGB bitmap, which MakeWhiteTransparent requires. The plain copy
  // spares a picture of the right size from being resampled.
  if (kept.width == width && kept.height == height) return CopyAsArgb(*decoded);
  return ScaleBitmap(*decoded, kept.width, kept.height, PixelFormat32bppARGB);
}

bool FindPngEncoder(CLSID& clsid) {
  UINT count = 0;
  UINT size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0)
    return false;
  // The buffer is sized in bytes and not in codecs, because the strings that the entries point to
  // follow the array in the same block. Only the class id is copied out, so the buffer can go
  // afterwards.
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

// The limit on user stamps is checked against this count. System entries do not use up a slot.
int32_t CountUserStamps() {
  int32_t count = 0;
  for (const StampLibraryEntry& entry : GetStampLibrary())
    if (!entry.isSystem) ++count;
  return count;
}

// Compares file names without regard to case. An import under such a name is refused, and the add
// dialog does not count it as new.
bool IsUserStampFileName(const std::wstring& fileName) {
  for (const StampLibraryEntry& entry : GetStampLibrary())
    if (!entry.isSystem && PathsEqualIgnoreCase(FileNameOf(entry.path).c_str(), fileName.c_str()))
      return true;
  return false;
}

template <class Visit>
void ForEachPlacedStamp(Visit visit) {
  // Stamps on all pages are visited, those with a negative index excepted, because they no longer
  // depend on the library. The visitor may change an item but must not add or remove any.
  for (auto& [page, items] : g_app.placedItems)
    for (PlacedItem& item : items)
      if (item.kind == PlacedItemStamp && item.libraryIndex >= 0) visit(item);
}

// After a rebuild: each placed stamp follows its old entry's path to the
// entry's new index, or keeps its image when the entry is gone.
void RemapPlacedStamps(StampLibrary& before, const StampLibrary& after) {
  ForEachPlacedStamp([&](PlacedItem& item) {
    // The return statements leave only the lambda, so the walk goes on with the next item. An
    // index beyond the old list is left alone.
    if (item.libraryIndex >= static_cast<int32_t>(before.size())) return;
    StampLibraryEntry& old = before[item.libraryIndex];
    for (size_t i = 0; i < after.size(); ++i) {
      // Paths identify an entry across the rebuild: an item with old index 3 whose file is now at
      // position 2 gets index 2.
      if (PathsEqualIgnoreCase(after[i].path.c_str(), old.path.c_str())) {
        item.libraryIndex = static_cast<int32_t>(i);
        return;
      }
    }
    // This may have to load the picture, which is why before is not const. The item shares
    // ownership of the image, so the image survives when the old list is destroyed.
    if (!item.image) item.image = EnsureStampImage(before[item.libraryIndex]);
    item.libraryIndex = -1;
  });
}

void InvalidateStampPanel(bool erase) {
  if (g_app.stampPanel) InvalidateRect(g_app.stampPanel, nullptr, erase ? TRUE : FALSE);
}

// Appends a user stamp of folder + fileName when its image loads; false
// when it does not.
bool AppendUserStamp(StampLibrary& library, const std::wstring& folder,
                     const std::wstring& fileName) {
  StampLibraryEntry entry;
  entry.path = folder + fileName;
  entry.name = DisplayNameOf(fileName);
  ImageHeaderInfo header;
  // Only the header is read here; the picture itself waits for EnsureStampImage. A file with a
  // good header but damaged pixels is therefore listed and gives a null image later.
  if (!ReadHeaderOfFile(entry.path, header) ||
      !IsStampPictureSizeAllowed(header.width, header.height))
    return false;
  entry.width = static_cast<int32_t>(header.width);
  entry.height = static_cast<int32_t>(header.height);
  library.push_back(std::move(entry));
  return true;
}

// The names stamps.lst lists now; false when it exists but cannot be read.
bool ReadListedNames(const std::wstring& folder, std::vector<std::wstring>& names) {
  names.clear();
  const std::wstring listPath = folder + kStampListFileName;
  // A missing list is a normal state with no names, unlike a list that exists but cannot be read.
  if (!PathExists(listPath)) return true;
  std::string bytes;
  if (!ReadBoundedFile(listPath, kMaxStampListBytes, bytes)) return false;
  for (StampListLine& line : SplitStampListBytes(bytes))
    if (!line.name.empty()) names.push_back(std::move(line.name));
  return true;
}

// The folder's PNG file names in enumeration order, without the Date
// stamp and without names too long for a path. "*.png" also matches longer
// extensions through short names, so the extension is checked again.
std::vector<std::wstring> EnumerateFolderPngs(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((folder + L"*.png").c_str(), FindExInfoBasic, &data,
                                 FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = data.cFileName;
    if (!EndsWithPng(name) || PathsEqualIgnoreCase(name.c_str(), kDateStampFileName)) continue;
    // MAX_PATH includes the terminating null, so the longest path accepted has 259 characters.
    if (folder.size() + name.size() >= MAX_PATH) continue;
    names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// Draws text in family onto a new bitmap as the Date stamp; null when the
// face cannot be used or draws nothing.
std::unique_ptr<Gdiplus::Bitmap> DrawDateStamp(const std::wstring& text,
                                               const Gdiplus::FontFamily& family) {
  if (family.GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::FontStyle style = Gdiplus::FontStyleBold;
  // Not every face has a bold style. When the regular one is missing too, the font's status is bad
  // and the caller goes on to the next face.
  if (!family.IsStyleAvailable(style)) style = Gdiplus::FontStyleRegular;
  Gdiplus::Font font(&family, kDateStampFontPixels, style, Gdiplus::UnitPixel);
  if (font.GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentNear);
  Gdiplus::RectF bounds;
  {
    // Measuring needs a Graphics, and the real bitmap cannot exist before the text's size is
    // known, so a 1 x 1 bitmap stands in.
    Gdiplus::Bitmap probe(1, 1, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&probe);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    if (graphics.MeasureString(text.c_str(), -1, &font, Gdiplus::PointF(0, 0), &format, &bounds) !=
        Gdiplus::Ok)
      return nullptr;
  }
  // Written as !(x > 0) so that a NaN is refused together with zero and negative sizes.
  if (!(bounds.Width > 0) || !(bounds.Height > 0) || bounds.Width > 4000 || bounds.Height > 4000)
    return nullptr;
  // The 16 extra pixels are the 8-pixel margin on both sides: a measured width of 210.3 gives 211
  // + 16 = 227.
  const INT width = std::max(1, static_cast<INT>(std::ceil(bounds.Width)) + 16);
  const INT height = std::max(1, static_cast<INT>(std::ceil(bounds.Height)) + 16);
  std::unique_ptr<Gdiplus::Bitmap> bitmap(new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB));
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  {
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    if (graphics.DrawString(text.c_str(), -1, &font,
                            Gdiplus::PointF(kDateStampMargin, kDateStampMargin), &format,
                            &black) != Gdiplus::Ok)
      return nullptr;
  }
  // A face without these glyphs draws nothing: the stamp is never blank.
  Gdiplus::Rect rect(0, 0, width, height);
  Gdiplus::BitmapData data = {};
  if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return nullptr;
  bool inked = false;
  for (INT y = 0; y < height && !inked; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                        static_cast<ptrdiff_t>(y) * data.Stride);
    for (INT x = 0; x < width; ++x) {
      // The bitmap started fully transparent, so one pixel with a nonzero alpha byte proves that
      // something was drawn, and the search stops there.
      if (row[x] >> 24) {
        inked = true;
        break;
      }
    }
  }
  bitmap->UnlockBits(&data);
  if (!inked) return nullptr;
  return bitmap;
}

}  // namespace

StampLibrary& GetStampLibrary() {
  // One list for the whole process. References to its entries become invalid when the vector grows
  // or shrinks, so they should not be kept across an import, a removal or a reload.
  static StampLibrary library;
  return library;
}

StampThumbnailSize GetStampThumbnailSize(int32_t width, int32_t height, int32_t stampPanelWidth) {
  const float w = static_cast<float>(std::max(1, width));
  const float h = static_cast<float>(std::max(1, height));
  // The picture is fitted into a box of panel width minus 16 by 80 pixels, and small ones are
  // enlarged. With a 216-pixel panel, 400 x 100 is scaled by min(0.5, 0.8) to 200 x 50, and 20 x
  // 10 by min(10, 8) to 160 x 80.
  const float scale =
      std::min(static_cast<float>(std::max(1, stampPanelWidth - 16)) / w, 80.0f / h);
  StampThumbnailSize size;
  size.width = std::max(1, static_cast<int32_t>(std::floor(w * scale)));
  size.height = std::max(1, static_cast<int32_t>(std::floor(h * scale)));
  return size;
}

bool IsStampPictureSizeAllowed(int64_t width, int64_t height) {
  // The sides are limited first, so the product below stays far from overflowing.
  return width > 0 && height > 0 && width <= int64_t{kMaxStampPictureSide} &&
         height <= int64_t{kMaxStampPictureSide} &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxStampPicturePixels;
}

StampThumbnailSize GetImportedStampSize(int32_t width, int32_t height) {
  return FitWithin(width, height, static_cast<int32_t>(kMaxImportedStampSide));
}

std::unique_ptr<Gdiplus::Bitmap> ScaleBitmap(Gdiplus::Bitmap& source, INT width, INT height,
                                             INT format) {
  std::unique_ptr<Gdiplus::Bitmap> scaled(new Gdiplus::Bitmap(width, height, format));
  if (!scaled || scaled->GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::Graphics graphics(scaled.get());
  // Source copy writes the scaled pixels with their alpha; blending them onto the empty bitmap is
  // not wanted.
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // Mirrored edges keep the border pixels from fading into transparency.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  if (graphics.DrawImage(&source, Gdiplus::Rect(0, 0, width, height), 0, 0,
                         static_cast<INT>(source.GetWidth()), static_cast<INT>(source.GetHeight()),
                         Gdiplus::UnitPixel, &attributes) != Gdiplus::Ok)
    return nullptr;
  return scaled;
}

std::unique_ptr<Gdiplus::Bitmap> LoadImageFileAsArgb(const std::wstring& path) {
  ImageHeaderInfo header;
  // Uses the source limits and applies no EXIF turn, size reduction or ratio check; those steps
  // belong to LoadImportSource.
  std::unique_ptr<Gdiplus::Bitmap> decoded = DecodeImageFile(path, SourceBounds(), header);
  if (!decoded) return nullptr;
  return CopyAsArgb(*decoded);
}

std::unique_ptr<Gdiplus::Bitmap> LoadStampPictureFile(const std::wstring& path) {
  ImageHeaderInfo header;
  // Differs from LoadImageFileAsArgb only in the limits, here those of a picture stored in the
  // library.
  std::unique_ptr<Gdiplus::Bitmap> decoded = DecodeImageFile(path, PictureBounds(), header);
  if (!decoded) return nullptr;
  return CopyAsArgb(*decoded);
}

bool LoadStampImage(const std::wstring& path, StampLibraryEntry& entry) {
  // Set before the attempt, so EnsureStampImage does not read a damaged file again at each paint.
  entry.imageTried = true;
  std::unique_ptr<Gdiplus::Bitmap> image = LoadStampPictureFile(path);
  if (!image) {
    entry.image.reset();
    return false;
  }
  // The entry records the size of the full picture, while the image kept in memory may be reduced
  // to kStampDisplaySide. Code that needs the stamp's proportions should use these fields.
  entry.width = static_cast<int32_t>(image->GetWidth());
  entry.height = static_cast<int32_t>(image->GetHeight());
  const StampThumbnailSize shown = FitWithin(entry.width, entry.height, kStampDisplaySide);
  if (shown.width != entry.width || shown.height != entry.height) {
    image = ScaleBitmap(*image, shown.width, shown.height, PixelFormat32bppARGB);
    if (!image) {
      entry.image.reset();
      return false;
    }
  }
  entry.image = std::shared_ptr<Gdiplus::Bitmap>(std::move(image));
  // The tile was made from the previous image, so it must not be shown with the new one.
  entry.tile.reset();
  return true;
}

const std::shared_ptr<Gdiplus::Bitmap>& EnsureStampImage(StampLibraryEntry& entry) {
  // A null result is possible and stays null, since a failed load is not repeated. The returned
  // reference points into the entry, so a caller that outlives the entry has to copy the pointer.
  if (!entry.image && !entry.imageTried) LoadStampImage(entry.path, entry);
  return entry.image;
}

bool DecodeStampListBytes(const std::string& bytes, std::wstring& text) {
  text.clear();
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // UTF-16 with the low byte first, after its two-byte mark: the bytes 41 00 become U+0041. An
    // odd byte at the end is ignored.
    const size_t units = (bytes.size() - 2) / 2;
    text.resize(units);
    for (size_t i = 0; i < units; ++i)
      text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                     (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  } else {
    size_t skip = 0;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF)
      skip = 3;
    const int size = static_cast<int>(bytes.size() - skip);
    if (size > 0) {
      const int units =
          MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip, size, nullptr, 0);
      if (units <= 0) return false;
      text.resize(static_cast<size_t>(units));
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + skip, size, text.data(),
                          units);
    }
  }
  return text.find(L'\0') == std::wstring::npos;
}

std::vector<std::wstring> ParseStampListText(const std::wstring& text) {
  std::vector<std::wstring> names;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    start = end + 1;
    // The carriage return goes before the length is measured, so CRLF and LF files are held to the
    // same limit. Trailing blanks are removed only after that check.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.size() > kMaxListLineLength) continue;
    while (!line.empty() && (line.back() == L' ' || line.back() == L'\t' || line.back() == L'\r'))
      line.pop_back();
    // The comment mark counts only in the first column, because blanks at the start of a line are
    // kept as part of the name.
    if (line.empty() || line[0] == L'#') continue;
    // Only a file of the folder itself: a path would reach outside it.
    if (line.find_first_of(L"\\/:") != std::wstring::npos || line == L"." || line == L"..")
      continue;
    names.push_back(std::move(line));
  }
  return names;
}

// Gives one record for each line, including blank lines and comments, which have text set and an
// empty name. LoadStampLibrary can thus tell a line to ignore from one it should preserve.
std::vector<StampListLine> SplitStampListBytes(const std::string& bytes) {
  std::vector<StampListLine> lines;
  auto take = [&lines](const std::wstring& text) {
    StampListLine line;
    // The text is a single line, so the parser returns one name at most, and none for a comment, a
    // blank line or a refused name.
    const std::vector<std::wstring> names = ParseStampListText(text);
    if (!names.empty()) line.name = names[0];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      line.utf8.resize(static_cast<size_t>(size));
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), line.utf8.data(),
                          size, nullptr, nullptr);
    }
    lines.push_back(std::move(line));
  };
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    // A NUL makes the decoding false but leaves the text: only its line
    // is bad.
    std::wstring text;
    DecodeStampListBytes(bytes, text);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      std::wstring line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      if (line.find(L'\0') != std::wstring::npos) {
        StampListLine bad;
        bad.text = false;
        lines.push_back(std::move(bad));
      } else {
        take(line);
      }
    }
    return lines;
  }
  size_t start = 0;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    start = 3;
  while (start < bytes.size()) {
    // Splitting raw bytes is sound in UTF-8, because the byte for a line feed does not occur
    // inside a longer sequence.
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string raw = bytes.substr(start, end - start);
    start = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::wstring text;
    if (!raw.empty()) {
      const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw.data(),
                                            static_cast<int>(raw.size()), nullptr, 0);
      if (units > 0) {
        text.resize(static_cast<size_t>(units));
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw.data(), static_cast<int>(raw.size()),
                            text.data(), units);
      }
      if (units <= 0 || text.find(L'\0') != std::wstring::npos) {
        StampListLine bad;
        // The undecodable line keeps its own bytes, so WriteStampList can put it back unchanged.
        bad.utf8 = std::move(raw);
        bad.text = false;
        lines.push_back(std::move(bad));
        continue;
      }
    }
    take(text);
  }
  return lines;
}

std::string FormatStampListBytes(const std::vector<std::wstring>& names) {
  // The mark at the front identifies the file as UTF-8; both readers above skip it.
  std::string bytes = "\xEF\xBB\xBF";
  for (const std::wstring& name : names) {
    if (!name.empty()) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                           nullptr, 0, nullptr, nullptr);
      if (size > 0) {
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), &bytes[at],
                            size, nullptr, nullptr);
      }
    }
    // Each name ends with its own line break, the last one too, so further lines can be appended
    // directly.
    bytes += "\r\n";
  }
  return bytes;
}

void LoadStampLibrary() {
  StampLibrary& library = GetStampLibrary();
  // The old list is kept to the end because RemapPlacedStamps needs the old paths and images. A
  // moved-from vector has an unspecified content, hence the clear() that follows.
  StampLibrary before = std::move(library);
  library.clear();
  const std::wstring folder = StampsFolder();
  if (!folder.empty()) {
    StampLibraryEntry date;
    date.path = folder + kDateStampFileName;
    date.name = L"Date";
    date.isSystem = true;
    // The Date stamp goes in first, so it takes index 0; ReloadDateStamp relies on that place.
    // Without a readable file the library starts with the user stamps.
    if (LoadStampImage(date.path, date)) library.push_back(std::move(date));

    // The lines are collected anew on each load; without this a second load would write them
    // twice.
    ListState().keptLines.clear();
    const std::wstring listPath = folder + kStampListFileName;
    // Without a list the folder itself is the source: its PNG files become the library up to the
    // limit, and the list is written at once so that the next load finds it.
    if (!PathExists(listPath)) {
      for (const std::wstring& name : EnumerateFolderPngs(folder)) {
        if (CountUserStamps() >= kMaxUserStamps) break;
        AppendUserStamp(library, folder, name);
      }
      WriteStampList();
    } else {
      StampListState& state = ListState();
      std::string bytes;
      if (!ReadBoundedFile(listPath, kMaxStampListBytes, bytes)) {
        // The flag stays set until ReleaseStampLibrary, so a later successful load in the same run
        // does not lift the write block.
        state.unreadable = true;
      } else {
        // Only what is gone leaves the list; a line that cannot be used now
        // stays for the next run.
        for (const StampListLine& line : SplitStampListBytes(bytes)) {
          if (line.text && line.name.empty()) continue;
          // Lines past the limit are kept without looking for their files. CountUserStamps reads
          // the list being filled here, so the count grows with each stamp appended.
          if (!line.text || CountUserStamps() >= kMaxUserStamps) {
            state.keptLines.push_back(line.utf8);
            continue;
          }
          // A listed file that is gone, or whose path would be too long, loses its line at the
          // next write.
          if (folder.size() + line.name.size() >= MAX_PATH || !IsExistingFile(folder + line.name))
            continue;
          if (!AppendUserStamp(library, folder, line.name)) state.keptLines.push_back(line.utf8);
        }
      }
    }
  }
  // Runs after the new list is complete, since it looks up each old path there.
  RemapPlacedStamps(before, library);
}

void WriteStampList() {
  const std::wstring folder = StampsFolder();
  if (folder.empty() || g_readOnlyViewer) return;
  StampListState& state = ListState();
  // Writing now would replace a list whose entries were never seen, so the file is left untouched
  // for the rest of the run.
  if (state.unreadable) {
    if (!state.told) {
      state.told = true;
      const std::wstring text = L"The stamp list \"" + folder + kStampListFileName +
                                L"\" could not be read, so it is left as it is: changes to "
                                L"the stamp library are not kept after this session.";
      ShowMessageBox(g_app.mainWindow, text.c_str(), kProductTitle, MB_OK | MB_ICONWARNING);
    }
    return;
  }
  std::vector<std::wstring> names;
  for (const StampLibraryEntry& entry : GetStampLibrary())
    if (!entry.isSystem) names.push_back(FileNameOf(entry.path));
  std::string bytes = FormatStampListBytes(names);
  // The kept lines follow the library's names, so a line that could not be used moves to the end
  // of the file. The formatted part ends with a line break, so the first of them starts on a line
  // of its own.
  for (const std::string& line : state.keptLines) bytes += line + "\r\n";
  WriteWholeFileReplacing((folder + kStampListFileName).c_str(), bytes.data(), bytes.size());
}

std::wstring FormatDateStampText(const SYSTEMTIME& day) {
  wchar_t text[32];
  // Month first, without leading zeros for month and day; the year is padded to four digits. This
  // does not follow the user's regional settings.
  swprintf(text, 32, L"%u/%u/%04u", static_cast<unsigned>(day.wMonth),
           static_cast<unsigned>(day.wDay), static_cast<unsigned>(day.wYear));
  return text;
}

void GenerateDateStampImage() {
  const std::wstring folder = StampsFolder();
  if (folder.empty()) return;
  SYSTEMTIME today;
  // Local time, to agree with the comparison in EnsureDateStampIsCurrent.
  GetLocalTime(&today);
  const std::wstring text = FormatDateStampText(today);
  // "Segoe Script" is missing on some systems (and under Wine): a script or
  // serif face that is present stands in, then the generic faces.
  static const wchar_t* const kFaces[] = {L"Segoe Script",       L"Brush Script MT",
                                          L"Lucida Handwriting", L"Times New Roman",
                                          L"Liberation Serif",   L"DejaVu Serif"};
  std::unique_ptr<Gdiplus::Bitmap> stamp;
  for (const wchar_t* face : kFaces) {
    Gdiplus::FontFamily family(face);
    // A face that is not installed gives a family with a bad status, which DrawDateStamp turns
    // into null, so the loop simply goes on.
    stamp = DrawDateStamp(text, family);
    if (stamp) break;
  }
  if (!stamp) stamp = DrawDateStamp(text, *Gdiplus::FontFamily::GenericSerif());
  if (!stamp) stamp = DrawDateStamp(text, *Gdiplus::FontFamily::GenericSansSerif());
  if (!stamp) {
    // Any face at all rather than a blank tile.
    Gdiplus::InstalledFontCollection installed;
    const INT count = installed.GetFamilyCount();
    if (count > 0) {
      std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
      INT found = 0;
      installed.GetFamilies(count, families.data(), &found);
      for (INT i = 0; i < found && !stamp; ++i) stamp = DrawDateStamp(text, families[i]);
    }
  }
  // When no face produced ink, nothing is written and an earlier file stays in place.
  if (stamp) SaveBitmapAsPng(stamp.get(), folder + kDateStampFileName);
}

void EnsureDateStampIsCurrent() {
  const std::wstring folder = StampsFolder();
  if (folder.empty()) return;
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  SYSTEMTIME written = {};
  SYSTEMTIME local = {};
  SYSTEMTIME today = {};
  GetLocalTime(&today);
  // The file's modification time serves as the date of the stamp. It is stored in UTC and
  // converted first: in a zone two hours ahead, a file written at 00:30 would otherwise appear to
  // be from the day before. If any step fails, the stamp is drawn again.
  const bool current =
      GetFileAttributesExW((folder + kDateStampFileName).c_str(), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
      FileTimeToSystemTime(&data.ftLastWriteTime, &written) &&
      SystemTimeToTzSpecificLocalTime(nullptr, &written, &local) && local.wYear == today.wYear &&
      local.wMonth == today.wMonth && local.wDay == today.wDay;
  // Only the file is renewed. A library already in memory shows the new date after ReloadDateStamp
  // or a full load.
  if (!current) GenerateDateStampImage();
}

std::wstring ChooseStampTargetPath(const std::wstring& folder, const std::wstring& sourceName) {
  const size_t dot = sourceName.rfind(L'.');
  const std::wstring stem = dot == std::wstring::npos ? sourceName : sourceName.substr(0, dot);
  // The extension is always replaced, because imports are stored as PNG: "logo.jpg" becomes
  // "logo.png", then "logo (1).png" and so on up to 998. With all of these taken the result is
  // empty, which the caller treats as a refusal.
  std::wstring target = folder + stem + L".png";
  if (!PathExists(target)) return target;
  for (int n = 1; n <= kMaxNumberedCopy; ++n) {
    target = folder + stem + L" (" + std::to_wstring(n) + L").png";
    if (!PathExists(target)) return target;
  }
  return std::wstring();
}

bool IsStampAspectRatioAccepted(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  const double ratio = static_cast<double>(width) / static_cast<double>(height);
  // Both limits are included: 1000 x 100 and 100 x 500 pass, while 1001 x 100 and 100 x 501 do
  // not.
  return ratio <= 10.0 && ratio >= 0.2;
}

bool ImportStampImage(const std::wstring& source) {
  const std::wstring folder = StampsFolder();
  if (folder.empty() || CountUserStamps() >= kMaxUserStamps) return false;
  const std::wstring sourceName = FileNameOf(source);
  // The source's full name is compared, extension included. With "logo.png" in the library another
  // "logo.png" is refused, whereas "logo.jpg" goes on and gets a numbered name when the file
  // exists.
  if (sourceName.empty() || IsUserStampFileName(sourceName)) return false;
  const std::wstring target = ChooseStampTargetPath(folder, sourceName);
  if (target.empty() || target.size() > MAX_PATH - 1) return false;
  {
    std::unique_ptr<Gdiplus::Bitmap> image = LoadImportSource(source);
    if (!image) return false;
    // White is cleared before saving, so the transparency becomes part of the stored PNG, and a
    // later change of the setting does not affect stamps already imported.
    if (g_settings.stampAlphaEnabled)
      MakeWhiteTransparent(image.get(), g_settings.stampAlphaThreshold);
    if (!SaveBitmapAsPng(image.get(), target)) return false;
  }
  StampLibraryEntry entry;
  entry.path = target;
  entry.name = DisplayNameOf(FileNameOf(target));
  // The entry is loaded back from the file just written, so it matches what the next run will
  // read. If that fails the new file is deleted and does not stay behind unlisted.
  if (!LoadStampImage(target, entry)) {
    DeleteFileW(target.c_str());
    return false;
  }
  // Neither the list file nor the panel is updated here; RunAddStampDialog does both once after
  // its whole batch.
  GetStampLibrary().push_back(std::move(entry));
  return true;
}

void RunAddStampDialog() {
  if (StampsFolder().empty()) return;
  FileDialogRequest request;
  request.owner = g_app.mainWindow;
  request.filters = {{L"Images", GetImageFilePattern()}, {L"All Files", L"*.*"}};
  request.options = FOS_ALLOWMULTISELECT | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  std::vector<std::wstring> paths;
  if (!ShowOpenFileDialog(request, paths) || paths.empty()) return;
  const int32_t users = CountUserStamps();
  int32_t fresh = 0;
  for (const std::wstring& path : paths)
    if (!IsUserStampFileName(FileNameOf(path))) ++fresh;
  const int32_t slots = kMaxUserStamps - users;
  // A selection that does not fit is refused as a whole, so the user does not get an arbitrary
  // part of it.
  if (fresh > slots) {
    wchar_t text[256];
    if (paths.size() == 1)
      swprintf(text, 256,
               L"The stamp library is full (%d stamps). Remove a stamp before adding more.",
               kMaxUserStamps);
    else
      swprintf(text, 256,
               L"You selected %d new stamp(s), but only %d slot(s) remain in the library "
               L"(limit: %d).\nNo stamps were added.",
               fresh, std::max(0, slots), kMaxUserStamps);
    ShowMessageBox(g_app.mainWindow, text, L"Stamp Library Full", MB_OK | MB_ICONINFORMATION);
    return;
  }
  bool any = false;
  for (const std::wstring& path : paths)
    if (ImportStampImage(path)) any = true;
  if (!any) return;
  WriteStampList();
  InvalidateStampPanel(true);
}

const std::wstring& GetImageFilePattern() {
  // Built once and then kept. GDI+ has to be running at the first call, otherwise the fixed list
  // below is what stays for the rest of the run.
  static const std::wstring pattern = [] {
    std::wstring joined;
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageDecodersSize(&count, &size) == Gdiplus::Ok && count > 0 && size > 0) {
      std::vector<BYTE> buffer(size);
      auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
      if (Gdiplus::GetImageDecoders(count, size, codecs) == Gdiplus::Ok) {
        for (UINT i = 0; i < count; ++i) {
          if (!codecs[i].FilenameExtension || !codecs[i].FilenameExtension[0]) continue;
          // A codec's own pattern may already hold several extensions separated by semicolons, so
          // the same separator joins one codec to the next.
          if (!joined.empty()) joined += L';';
          joined += codecs[i].FilenameExtension;
        }
      }
    }
    if (joined.empty()) joined = L"*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff";
    for (wchar_t& c : joined) c = static_cast<wchar_t>(towlower(c));
    return joined;
  }();
  return pattern;
}

uint8_t WhiteToTransparentAlpha(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                int32_t threshold) {
  const int32_t t = std::clamp(threshold, 0, 255);
  // The smallest component measures closeness to white: pure yellow has blue 0 and so stays opaque
  // at any threshold above 0.
  const int32_t m = std::min({red, green, blue});
  // Handled apart because the formula below would divide by zero. Only pure white vanishes at this
  // threshold.
  if (t == 255) return m == 255 ? 0 : alpha;
  if (m < t) return alpha;
  const float kept =
      (1.0f - static_cast<float>(m - t) / static_cast<float>(255 - t)) * static_cast<float>(alpha) +
      0.5f;
  return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(std::floor(kept)), 0, 255));
}

bool MakeWhiteTransparent(Gdiplus::Bitmap* bitmap, int32_t threshold) {
  // Only straight alpha is accepted: the loop changes the alpha byte alone, and in a premultiplied
  // bitmap the colour bytes would have to change with it.
  if (!bitmap || bitmap->GetPixelFormat() != PixelFormat32bppARGB) return false;
  const INT width = static_cast<INT>(bitmap->GetWidth());
  const INT height = static_cast<INT>(bitmap->GetHeight());
  Gdiplus::Rect rect(0, 0, width, height);
  Gdiplus::BitmapData data = {};
  if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                       PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return false;
  for (INT y = 0; y < height; ++y) {
    BYTE* row = static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
    for (INT x = 0; x < width; ++x) {
      BYTE* pixel = row + 4 * x;  // B, G, R, A
      pixel[3] = WhiteToTransparentAlpha(pixel[2], pixel[1], pixel[0], pixel[3], threshold);
    }
  }
  return bitmap->UnlockBits(&data) == Gdiplus::Ok;
}

bool SaveBitmapAsPng(Gdiplus::Bitmap* bitmap, const std::wstring& path) {
  CLSID png;
  if (!bitmap || path.empty() || !FindPngEncoder(png)) return false;
  ScopedCom<IStream> stream;
  // The picture is encoded in memory first, so a failed encoding leaves an existing file at path
  // untouched. The stream owns its block, which must therefore not be freed here and is valid only
  // while the stream lives.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return false;
  if (bitmap->Save(stream.get(), &png, nullptr) != Gdiplus::Ok) return false;
  STATSTG stat = {};
  HGLOBAL memory = nullptr;
  // The length comes from the stream, because the memory block behind it can be larger than the
  // data written.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      stat.cbSize.QuadPart > 0x7FFFFFFF || FAILED(GetHGlobalFromStream(stream.get(), &memory)))
    return false;
  const void* bytes = GlobalLock(memory);
  if (!bytes) return false;
  const bool written =
      WriteWholeFileReplacing(path.c_str(), bytes, static_cast<size_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return written;
}

void RemoveStampFromLibrary(int32_t index) {
  StampLibrary& library = GetStampLibrary();
  if (index < 0 || index >= static_cast<int32_t>(library.size()) || library[index].isSystem) return;
  // Placed copies keep showing the stamp: they share its image from now on.
  ForEachPlacedStamp([&](PlacedItem& item) {
    if (item.libraryIndex == index) {
      item.image = EnsureStampImage(library[index]);
      item.libraryIndex = -1;
    } else if (item.libraryIndex > index) {
      --item.libraryIndex;
    }
  });
  library.erase(library.begin() + index);
  // Only the list changes; the PNG stays in the folder, and ListStampFolderPngs(true) then reports
  // it as an orphan.
  WriteStampList();
  InvalidateStampPanel(true);
}

int32_t MoveStampInLibrary(int32_t from, int32_t target) {
  StampLibrary& library = GetStampLibrary();
  const int32_t size = static_cast<int32_t>(library.size());
  if (from < 0 || from >= size || library[from].isSystem) return -1;
  int32_t system = 0;
  while (system < size && library[system].isSystem) ++system;
  // target is the gap in front of which the stamp is dropped, from 0 to size. The clamp keeps user
  // stamps behind the leading system entries.
  target = std::min(size, std::max(target, system));
  // The gaps directly before and after the stamp both mean that it stays where it is.
  if (target == from || target == from + 1) return -1;
  // Taking the stamp out shifts the later entries down by one. In A B C D E, moving B (from 1) to
  // gap 4 gives to = 3 and the order A C D B E.
  const int32_t to = target > from ? target - 1 : target;
  if (to > from)
    std::rotate(library.begin() + from, library.begin() + from + 1, library.begin() + to + 1);
  else
    std::rotate(library.begin() + to, library.begin() + from, library.begin() + from + 1);
  ForEachPlacedStamp([&](PlacedItem& item) {
    // In that example a placed B goes from 1 to 3, C from 2 to 1 and D from 3 to 2. The old index
    // is read once, so an item is adjusted a single time.
    const int32_t i = item.libraryIndex;
    if (i == from)
      item.libraryIndex = to;
    else if (from < to && i > from && i <= to)
      item.libraryIndex = i - 1;
    else if (to < from && i >= to && i < from)
      item.libraryIndex = i + 1;
  });
  // The new order is not saved or repainted here, so the caller has to do both when the result is
  // not -1.
  return to;
}

std::vector<std::wstring> ListStampFolderPngs(bool orphansOnly) {
  std::vector<std::wstring> paths;
  const std::wstring folder = StampsFolder();
  if (folder.empty()) return paths;
  std::vector<std::wstring> listed;
  // Without a readable list it is unknown which files are in use, so no file is reported as an
  // orphan.
  if (orphansOnly && (ListState().unreadable || !ReadListedNames(folder, listed))) return paths;
  for (const std::wstring& name : EnumerateFolderPngs(folder)) {
    std::wstring path = folder + name;
    if (orphansOnly) {
      bool used = false;
      for (const StampLibraryEntry& entry : GetStampLibrary())
        if (PathsEqualIgnoreCase(entry.path.c_str(), path.c_str())) used = true;
      // Names in the list count as used even when their stamp was not loaded, for instance because
      // the library was full.
      for (const std::wstring& other : listed)
        if (PathsEqualIgnoreCase(other.c_str(), name.c_str())) used = true;
      if (used) continue;
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

void DeleteAllUserStamps() {
  const std::wstring folder = StampsFolder();
  if (folder.empty()) return;
  // The erasing below shifts items within a page, and the selection is an index, so it is dropped
  // while it still fits.
  DeselectPlacedItem();
  const StampLibrary& library = GetStampLibrary();
  // Pending placements of user stamps go with them; those of the Date
  // stamp stay.
  for (auto& [page, items] : g_app.placedItems) {
    items.erase(
        std::remove_if(items.begin(), items.end(),
                       [&](const PlacedItem& item) {
                         // Text drops, stamps already stored as annotations, and stamps that hold
                         // their own image all stay. What remains are pending stamps that depend
                         // on the library for their picture.
                         if (item.kind != PlacedItemStamp || item.annotIndex >= 0 ||
                             item.libraryIndex < 0 || item.image)
                           return false;
                         return !(item.libraryIndex < static_cast<int32_t>(library.size()) &&
                                  library[item.libraryIndex].isSystem);
                       }),
        items.end());
  }
  // The images are memory copies, so the files can go while they live;
  // the reload then releases them and remaps the Date stamp's placements.
  for (const std::wstring& path : ListStampFolderPngs(false)) DeleteFileW(path.c_str());
  // The list has to go before the reload. Without it the load looks at the folder, so a PNG that
  // could not be deleted comes back as a stamp, and a new list is written.
  DeleteFileW((folder + kStampListFileName).c_str());
  LoadStampLibrary();
  InvalidateStampPanel(true);
  RepaintFrame(true);
}

void ReloadDateStamp() {
  const std::wstring folder = StampsFolder();
  if (folder.empty()) return;
  StampLibrary& library = GetStampLibrary();
  StampLibraryEntry date;
  date.path = folder + kDateStampFileName;
  date.name = L"Date";
  date.isSystem = true;
  const bool loaded = LoadStampImage(date.path, date);
  const bool present = !library.empty() && library[0].isSystem;
  if (present && loaded) {
    // Replaced in place, so the indices of placed stamps remain valid and those without an image
    // of their own show the new picture.
    library[0] = std::move(date);
  } else if (present) {
    // The new file could not be loaded, so the old entry goes. Its placements take over the old
    // picture before the erase, and the indices of the others drop by one.
    ForEachPlacedStamp([&](PlacedItem& item) {
      if (item.libraryIndex == 0) {
        if (!item.image) item.image = EnsureStampImage(library[0]);
        item.libraryIndex = -1;
      } else {
        --item.libraryIndex;
      }
    });
    library.erase(library.begin());
  } else if (loaded) {
    // The Date stamp returns to the front, so each index into the library moves up by one;
    // detached items are not visited and keep -1.
    ForEachPlacedStamp([](PlacedItem& item) { ++item.libraryIndex; });
    library.insert(library.begin(), std::move(date));
  }
  InvalidateStampPanel(true);
}

void ReleaseStampLibrary() {
  StampLibrary& library = GetStampLibrary();
  library.clear();
  // Clearing releases the library's bitmaps, and this gives back the vector's memory too. It has
  // to happen before GDI+ is shut down, and the static list would otherwise live until the process
  // exits. Images shared with placed items live on with those items.
  library.shrink_to_fit();
  // Also lifts the write block and forgets the kept lines, so a later load starts afresh.
  ListState() = StampListState();
}
