// The stamp library: the generated Date stamp and up to 50 user stamps kept
// as PNG files in the stamps folder (g_app.stampsFolder), ordered by
// stamps.lst. With an empty folder path every operation does nothing. UI
// thread only; GDI+ must be started.
#ifndef BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_
#define BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

struct StampLibraryEntry {
  std::wstring path;  // full path of the PNG
  std::wstring name;  // display name, at most 63 characters
  // The display copy (at most kStampDisplaySide on the longer side), made
  // from the file when first needed (EnsureStampImage); the full picture is
  // decoded only to write it. Owned by the library; handed to placed
  // stamps when the entry is removed.
  std::shared_ptr<Gdiplus::Bitmap> image;
  bool imageTried = false;  // the display copy was made, or failed
  int32_t width = 0;        // the file's pixel size
  int32_t height = 0;
  bool isSystem = false;  // the Date stamp
  // The stamp panel's thumbnail at its tile size, made when first painted.
  std::shared_ptr<Gdiplus::Bitmap> tile;
};

using StampLibrary = std::vector<StampLibraryEntry>;

// The process's library; the Date stamp, when present, is entry 0.
StampLibrary& GetStampLibrary();

// On-screen size of a library stamp of w x h pixels: its panel tile, the
// drag ghost and a newly placed stamp at any zoom.
struct StampThumbnailSize {
  int32_t width = 1;
  int32_t height = 1;
};
StampThumbnailSize GetStampThumbnailSize(int32_t width, int32_t height, int32_t stampPanelWidth);

constexpr int32_t kMaxUserStamps = 50;
// The longer side of a stamp's display copy: sharp on screen at any zoom a
// placed stamp is drawn at, 4 MB at most.
constexpr int32_t kStampDisplaySide = 1000;
constexpr size_t kMaxStampNameLength = 63;
extern const wchar_t kStampListFileName[];  // "stamps.lst"
extern const wchar_t kDateStampFileName[];  // "__date__.png"

// Image files larger than this are not read.
constexpr uint64_t kMaxStampImageFileBytes = 128ull * 1024 * 1024;
// Import sources of more pixels than this (or wider or taller than
// kMaxStampImageSide) are refused from their header, before they are
// decoded.
constexpr uint64_t kMaxStampImagePixels = 40ull * 1000 * 1000;
constexpr uint32_t kMaxStampImageSide = 16384;
// The one set of bounds of a stamp's picture: what the library takes from
// the stamps folder and what is copied between GDI+ and the engine when a
// stamp is written (128 MB at most).
constexpr uint32_t kMaxStampPictureSide = 8192;
constexpr uint64_t kMaxStampPicturePixels = 32ull << 20;
// An import keeps at most this many pixels on the longer side (a stamp is
// placed at a few inches); a larger source is scaled down, keeping its
// ratio. Within the picture bounds above.
constexpr uint32_t kMaxImportedStampSide = 2048;
static_assert(kMaxImportedStampSide <= kMaxStampPictureSide &&
                  uint64_t{kMaxImportedStampSide} * kMaxImportedStampSide <= kMaxStampPicturePixels,
              "every import can be written");

// True when a width x height picture is within the picture bounds.
bool IsStampPictureSizeAllowed(int64_t width, int64_t height);
// The size an import of a width x height source keeps: the same, or scaled
// down so that the longer side is kMaxImportedStampSide (each side at
// least 1).
StampThumbnailSize GetImportedStampSize(int32_t width, int32_t height);
// A stamps.lst larger than this is not read.
constexpr size_t kMaxStampListBytes = 256 * 1024;

// Rebuilds the library from the stamps folder: the Date stamp when its
// file loads, then the files stamps.lst names, or, without a list, the
// folder's PNGs (and then writes the list). User stamps are read only as
// far as their header (their display copies come when first needed):
// files missing, of no known header or outside the picture bounds are left
// out; at most kMaxUserStamps user stamps are taken. Pending
// placed stamps keep the image they show: their libraryIndex follows their
// entry's path to its new index, or, when the entry is gone, they take over
// its image (libraryIndex -1).
void LoadStampLibrary();

// Decodes the image file at path from a memory copy (the file is closed
// again at once) into entry's display copy, a new 32-bit ARGB bitmap,
// stored with the file's pixel size. False, image null, when the file is unreadable, too large, not
// an image or outside the stamp picture bounds (read from its header before anything is decoded).
bool LoadStampImage(const std::wstring& path, StampLibraryEntry& entry);

// The entry's display copy, made by LoadStampImage of its path when it is
// not there yet and was not tried before; null when the file does not
// decode.
const std::shared_ptr<Gdiplus::Bitmap>& EnsureStampImage(StampLibraryEntry& entry);

// A new 32-bit ARGB bitmap of an image file's first frame, or null when
// its header states no size within the import source bounds
// (kMaxStampImageSide, kMaxStampImagePixels) or it does not decode. The
// caller owns it.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFileAsArgb(const std::wstring& path);
// source scaled into a new bitmap of width x height in format (a GDI+
// PixelFormat), bicubic, with its edges mirrored so that the border pixels
// do not fade into transparency; null on failure.
std::unique_ptr<Gdiplus::Bitmap> ScaleBitmap(Gdiplus::Bitmap& source, INT width, INT height,
                                             INT format);
// The same within the stamp picture bounds: the decoding under
// LoadStampImage and under the writer's copy of a library stamp's file.
std::unique_ptr<Gdiplus::Bitmap> LoadStampPictureFile(const std::wstring& path);

// Rewrites stamps.lst from the library (user stamps only), followed by the
// lines the last load kept without loading them (names beyond the
// kMaxUserStamps cap, files that exist but did not load, lines that are no
// text), through a temporary file. Nothing when the folder is unknown, in
// a read-only viewer, when the write fails, or when the list existed but
// could not be read in this run: then it is never written over, and the
// first refused write tells the user so (once a run).
void WriteStampList();

// Draws today's date and saves it as "__date__.png". Falls back to other
// faces when "Segoe Script" is missing or draws nothing; nothing is saved
// when no face draws the text.
void GenerateDateStampImage();
// The Date stamp's text for a day: "7/4/2026".
std::wstring FormatDateStampText(const SYSTEMTIME& day);
// Draws the Date stamp unless "__date__.png" exists and was written on the
// local day of today.
void EnsureDateStampIsCurrent();

// The stamp panel's Add Stamp button: picks image files through the UI
// seam, refuses a selection that would pass the limit with the "Stamp
// Library Full" message, imports the rest and writes the list.
void RunAddStampDialog();

// Adds the image at source as a new user stamp (a PNG in the folder, white
// made transparent when the settings say so). False, without a message,
// on any refusal or failure.
bool ImportStampImage(const std::wstring& source);

// Where ImportStampImage saves a source of this file name: folder + stem
// + ".png", else the first free folder + stem + " (N).png", N 1..998.
// Empty when every name is taken. folder ends in a backslash.
std::wstring ChooseStampTargetPath(const std::wstring& folder, const std::wstring& sourceName);

// True when a width x height image may become a stamp: 0.2 <= ratio <= 10.
bool IsStampAspectRatioAccepted(int32_t width, int32_t height);

// The pattern of every image type the system decodes ("*.png;*.jpg..."),
// lower case, computed once.
const std::wstring& GetImageFilePattern();

// The white-to-transparent rule for one pixel: the new alpha.
uint8_t WhiteToTransparentAlpha(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                int32_t threshold);
// Applies the rule to every pixel of a 32-bit ARGB bitmap in place. False
// when the bitmap is null, of another format (it could not keep the alpha)
// or cannot be locked.
bool MakeWhiteTransparent(Gdiplus::Bitmap* bitmap, int32_t threshold);

// Saves bitmap as a PNG at path through a temporary file. False when there
// is no PNG encoder or encoding or writing fails.
bool SaveBitmapAsPng(Gdiplus::Bitmap* bitmap, const std::wstring& path);

// Removes user stamp index from the library (its file stays). Placed stamps
// showing it take over its image; higher indexes move down by one. Nothing
// for a bad index or the Date stamp.
void RemoveStampFromLibrary(int32_t index);

// Moves user stamp from so that it lands before the entry now at target
// (0..size; never before the Date stamp). Placed stamps follow every entry
// that moved. Returns the entry's new index, or -1 when nothing moved.
int32_t MoveStampInLibrary(int32_t from, int32_t target);

// Full paths of the folder's PNGs without "__date__.png"; with orphansOnly
// only those no entry uses and stamps.lst as it stands does not name (none
// at all when the list exists but cannot be read).
std::vector<std::wstring> ListStampFolderPngs(bool orphansOnly);
// Deletes every user stamp and its file. Pending placements of the Date
// stamp stay; those of user stamps are removed.
void DeleteAllUserStamps();

// Loads "__date__.png" again into the Date stamp's entry (adding it as
// entry 0, or removing it, when it appears or fails); the user stamps are
// not read again. Placed stamps follow their entries.
void ReloadDateStamp();
// Releases every image and empties the library (at exit, before GDI+ ends);
// forgets what the loads learnt of stamps.lst.
void ReleaseStampLibrary();

// stamps.lst: the text of its bytes (a UTF-8 or UTF-16LE byte-order mark,
// none means UTF-8); false when they are no text of that encoding.
bool DecodeStampListBytes(const std::string& bytes, std::wstring& text);
// The file names the text lists: trailing blanks removed; empty lines,
// "#" lines, lines over 259 characters and names that are not bare file
// names (holding \, / or :, or "." and "..") skipped.
std::vector<std::wstring> ParseStampListText(const std::wstring& text);
// The lines of stamps.lst's bytes one by one, so that a bad line costs only
// itself: name is the file the line names (empty for lines
// ParseStampListText skips, and for a line that is no text of the file's
// encoding, whose text flag is then false); utf8 is the line without its
// end, as UTF-8 (its own bytes when it is no text).
struct StampListLine {
  std::wstring name;
  std::string utf8;
  bool text = true;
};
std::vector<StampListLine> SplitStampListBytes(const std::string& bytes);
// The bytes of a list of names: UTF-8 with a byte-order mark, CR LF ends.
std::string FormatStampListBytes(const std::vector<std::wstring>& names);

#endif  // BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_
