// A placed item: a stamp or text drop put on a page, and the map of the
// items of the document shown in Single Page mode, held by the application
// state. Reading, writing and drawing them is in annotations/placed_items.h.
#ifndef BRIMVALE_DOCUMENT_PLACED_ITEM_H_
#define BRIMVALE_DOCUMENT_PLACED_ITEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

enum PlacedItemKind : int32_t {
  PlacedItemStamp = 0,
  PlacedItemTextDrop = 1,
};

// Geometry in the page's own space: PDF points, origin lower left, y up,
// before the page's /Rotate. angle turns the box about its centre, radians,
// positive clockwise on an unrotated page.
struct PlacedItem {
  int32_t kind = PlacedItemStamp;
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double angle = 0;
  bool selected = false;
  // Stamps: library entry shown, or -1 when image holds the item's own
  // picture. Text drops: 0.
  int32_t libraryIndex = 0;
  std::wstring text;
  int32_t fontSize = 12;
  int32_t fontIndex = 0;
  int32_t colorIndex = 0;
  // Stamp picture, or a text drop rendered at four pixels per point; copies
  // share it. May be empty: a text drop read from a document gets its
  // picture from EnsurePlacedItemImage when it is first drawn.
  std::shared_ptr<Gdiplus::Bitmap> image;
  int32_t annotIndex = -1;  // -1 pending; else the annotation's index on its page
  // The drawer's copy of the picture at the size it was last drawn, and the
  // picture it was made from.
  std::shared_ptr<Gdiplus::Bitmap> drawnCopy;
  std::weak_ptr<Gdiplus::Bitmap> drawnFrom;
};

// Page index to the page's items in painting order.
using PlacedItemMap = std::unordered_map<int32_t, std::vector<PlacedItem>>;

#endif  // BRIMVALE_DOCUMENT_PLACED_ITEM_H_
