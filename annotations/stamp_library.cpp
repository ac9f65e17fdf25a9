#include "annotations/stamp_library.h"

#include <algorithm>
#include <cmath>

StampLibrary& GetStampLibrary() {
  static StampLibrary library;
  return library;
}

StampThumbnailSize GetStampThumbnailSize(int32_t width, int32_t height, int32_t stampPanelWidth) {
  const float w = static_cast<float>(std::max(1, width));
  const float h = static_cast<float>(std::max(1, height));
  const float scale =
      std::min(static_cast<float>(std::max(1, stampPanelWidth - 16)) / w, 80.0f / h);
  StampThumbnailSize size;
  size.width = std::max(1, static_cast<int32_t>(std::floor(w * scale)));
  size.height = std::max(1, static_cast<int32_t>(std::floor(h * scale)));
  return size;
}

void LoadStampLibrary() {}

void GenerateDateStampImage() {}

std::vector<std::wstring> ListStampFolderPngs(bool) { return {}; }

void DeleteAllUserStamps() {}
