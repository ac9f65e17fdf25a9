// Placed items (document/placed_item.h): their record in the document (the
// program's own Stamp annotations with a "KWX" string), reading them back
// into the map of the document shown in Single Page mode, writing pending
// ones into a document, detaching and flattening.
// UI thread only. Every message box goes through the UI seam, owned by
// g_app.mainWindow. The writers, detaching and flattening do nothing in a
// read-only viewer process.
#ifndef BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_
#define BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/placed_item.h"
#include "fpdfview.h"

namespace Gdiplus {
class Bitmap;
}
struct StampLibraryEntry;

// Page-space rectangle enclosing an item's rotated box.
struct PlacedItemBounds {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// A record's text is cut to the Add Text limit.
constexpr size_t kMaxPlacedItemTextLength = 256;
// A record's coordinates and sizes are kept within this many points of 0.
constexpr double kMaxPlacedItemCoordinate = 100000;

// "KWX1;S;angle;x;y;width;height;" for a stamp (every kind but 1),
// "KWX1;T;angle;x;y;width;height;size;font;colour;text" for a text drop: the
// reals with six significant digits in the shorter of fixed and exponent
// form, a period as decimal separator whatever the locale.
std::wstring FormatPlacedItemRecord(const PlacedItem& item);
// True and item filled for a valid record; item untouched otherwise. A
// record read from a file is outside input: a real that is not finite (or
// out of the double range) or a width or height not above 0 rejects it;
// the reals are then clamped to +-kMaxPlacedItemCoordinate, the angle
// brought into [-pi, pi], size, font and colour into their ranges and the
// text cut to kMaxPlacedItemTextLength characters. No picture is made.
bool ParsePlacedItemRecord(const std::wstring& record, PlacedItem& item);

// The item's picture: for a text drop without one, renders it first (in
// the colour row's current value). Empty for a stamp without its own image
// (a stored stamp, or one that shows a library entry) and for an empty
// text. The drawer calls it for every pending item it paints.
const std::shared_ptr<Gdiplus::Bitmap>& EnsurePlacedItemImage(PlacedItem& item);

// Empties g_app.placedItems, binds it to document (may be null) and fills it
// with the document's stored items: every Stamp annotation with a valid
// record, in annotation order, its centre moved onto the page box. Loads
// each page once; renders nothing.
void LoadPlacedItemsFromDocument(FPDF_DOCUMENT document);
// Write the map's pending stamps / text drops into document as new Stamp
// annotations flagged to print, page by page in vector order; a text drop with characters
// outside the standard fonts' set gets its row's screen family embedded.
// Each written item becomes stored (annotIndex set to its annotation);
// an item that cannot be written stays pending. Return how many were
// written. Nothing unless the map belongs to document.
int WritePendingStampsToDocument(FPDF_DOCUMENT document);
int WritePendingTextDropsToDocument(FPDF_DOCUMENT document);
// Saving and shelving: writes the pending stamps, then the pending text
// drops, then reads every page that held a pending item back from the
// document, so the page's items are its stored ones in annotation order
// (the items written count as stored whether or not the file write that
// follows succeeds; items that could not be written are dropped). The
// selection is cleared when anything was pending. Returns the number
// written.
int WritePendingPlacedItems(FPDF_DOCUMENT document);
// Printing: writes the pending items of document's map into copy, a copy of
// document with the same pages, the way saving writes them (stamps, then
// text drops), and leaves the map and document as they are. Returns the
// number written; nothing unless the map belongs to document.
int WritePendingPlacedItemsToCopy(FPDF_DOCUMENT document, FPDF_DOCUMENT copy);

PlacedItemBounds GetPlacedItemPageBounds(const PlacedItem& item);

// True when the map belongs to the active document afterwards; may ask
// before discarding another document's pending items.
bool BindPlacedItemsToActiveDocument();
// Turns the selected stored item into a pending one: gives a stamp its
// picture from the annotation, removes the annotation, lowers the indexes
// of the items above it and marks the document modified. Returns true when
// the item is pending afterwards (also when it already was); false leaves
// it stored, nothing moved (no such item, no page, no picture, or the
// engine refused the removal).
bool DetachSelectedPlacedItem();

// The shared GDI+ bitmap (32-bit ARGB) of the annotation's first image
// object at the image's own pixel size; empty without one, or for an image
// outside the stamp picture bounds (kMaxStampPictureSide and
// kMaxStampPicturePixels of stamp_library.h).
std::shared_ptr<Gdiplus::Bitmap> ExtractStampAnnotationBitmap(FPDF_DOCUMENT document,
                                                              FPDF_PAGE page,
                                                              FPDF_ANNOTATION annotation);
// A 32-bit ARGB copy of an engine bitmap of format BGR, BGRx, BGRA or
// premultiplied BGRA; empty for anything else, a null or empty bitmap, or
// one outside the stamp picture bounds.
std::shared_ptr<Gdiplus::Bitmap> ConvertPdfBitmapToGdiplusBitmap(FPDF_BITMAP bitmap);
// An engine bitmap (BGRA) with the pixels of image; null when image has no
// pixels, is outside the stamp picture bounds, or cannot be read (locked).
// The caller destroys the result with FPDFBitmap_Destroy.
FPDF_BITMAP CopyGdiplusBitmapToPdfBitmap(Gdiplus::Bitmap& image);
// The same for the entry's image file on disk; null when it cannot be
// loaded or read.
FPDF_BITMAP LoadImageFileAsPdfBitmap(const StampLibraryEntry& entry);

// The Edit menu's Flatten Annotations on the active document: asks, writes
// the pending items, gives every annotation without an appearance the
// engine's own (markups are written without one), flattens every page and
// reloads the panes. Items that could not be written stay pending, and the
// user is told.
void FlattenDocument();

// True when the map belongs to document and holds a pending item.
bool HasPendingPlacedItems(FPDF_DOCUMENT document);

// After annotation removedIndex of page was removed from document: the
// stored items above it on that page move down one. Nothing unless the map
// belongs to document.
void ShiftPlacedItemsAfterAnnotationRemoved(FPDF_DOCUMENT document, int32_t page,
                                            int32_t removedIndex);
// Empties the map and the selection when the map belongs to document (its
// annotations are all gone); the map stays bound to it.
void ClearPlacedItemsOfDocument(FPDF_DOCUMENT document);
// Unbinds and empties the map when it belongs to document, which is being
// closed: the engine may hand its handle to the next document loaded.
void ForgetPlacedItemsOfDocument(FPDF_DOCUMENT document);

#endif  // BRIMVALE_ANNOTATIONS_PLACED_ITEMS_H_
