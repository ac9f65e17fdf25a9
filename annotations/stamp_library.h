// The stamp library: the generated Date stamp and up to 50 user stamps kept
// as PNG files in the stamps folder, ordered by stamps.lst. UI thread only;
// GDI+ must be started.
#ifndef BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_
#define BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_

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
  // Owned by the library; handed to placed stamps when the entry is removed.
  std::shared_ptr<Gdiplus::Bitmap> image;
  int32_t width = 0;
  int32_t height = 0;
  bool isSystem = false;  // the Date stamp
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

// Rebuilds the library from the stamps folder.
void LoadStampLibrary();
// Draws today's date and saves it as "__date__.png".
void GenerateDateStampImage();
// Full paths of the folder's PNGs without "__date__.png"; with orphansOnly
// only those no entry uses.
std::vector<std::wstring> ListStampFolderPngs(bool orphansOnly);
// Deletes every user stamp and its file.
void DeleteAllUserStamps();

#endif  // BRIMVALE_ANNOTATIONS_STAMP_LIBRARY_H_
