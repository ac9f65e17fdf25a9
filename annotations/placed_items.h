// Placed items: stamps and text drops put on a page, their record in the
// document (the program's own Stamp annotations with a "KWX" string), the
// map of the items of the document shown in Single Page mode, reading them
// back, writing pending ones into a document, detaching and flattening.
// UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_
#define BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fpdfview.h"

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
  // share it. May be empty.
  std::shared_ptr<Gdiplus::Bitmap> image;
  int32_t annotIndex = -1;  // -1 pending; else the annotation's index on its page
};

// Page index to the page's items in painting order.
using PlacedItemMap = std::unordered_map<int32_t, std::vector<PlacedItem>>;

// Page-space rectangle enclosing an item's rotated box.
struct PlacedItemBounds {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

std::wstring FormatPlacedItemRecord(const PlacedItem& item);
// True and item filled for a valid record; item untouched otherwise.
bool ParsePlacedItemRecord(const std::wstring& record, PlacedItem& item);

// Empties g_app.placedItems, binds it to document (may be null) and fills it
// with the document's stored items.
void LoadPlacedItemsFromDocument(FPDF_DOCUMENT document);
// Write the map's pending stamps / text drops into document as new Stamp
// annotations. Nothing in a read-only viewer.
void WritePendingStampsToDocument(FPDF_DOCUMENT document);
void WritePendingTextDropsToDocument(FPDF_DOCUMENT document);

PlacedItemBounds GetPlacedItemPageBounds(const PlacedItem& item);

// True when the map belongs to the active document afterwards; may ask
// before discarding another document's pending items.
bool BindPlacedItemsToActiveDocument();
// Turns the selected stored item into a pending one.
void DetachSelectedPlacedItem();

// The Edit menu's Flatten Annotations on the active document.
void FlattenDocument();

// True when the map belongs to document and holds a pending item.
bool HasPendingPlacedItems(FPDF_DOCUMENT document);

#endif  // BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_
