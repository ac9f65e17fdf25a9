// The calls by which the document operations reach the placed items above
// them without including them. UI thread only.
#ifndef BRIMVALE_DOCUMENT_PLACED_ITEM_LINKS_H_
#define BRIMVALE_DOCUMENT_PLACED_ITEM_LINKS_H_

#include "fpdfview.h"

// Installed at start-up; a null member does nothing (and answers false or 0).
struct PlacedItemHooks {
  // Empties g_app.placedItems, binds it to document (may be null) and fills
  // it with the document's stored items.
  void (*load)(FPDF_DOCUMENT document) = nullptr;
  // True when the map belongs to document and holds a pending item.
  bool (*hasPending)(FPDF_DOCUMENT document) = nullptr;
  // Writes the pending items of document's map into it, then renders the
  // panes showing it again; returns how many.
  int (*writePending)(FPDF_DOCUMENT document) = nullptr;
  // Unbinds and empties the map when it belongs to document, being closed.
  void (*forget)(FPDF_DOCUMENT document) = nullptr;
  // Clears the selected placed item.
  void (*deselect)() = nullptr;
};
void SetPlacedItemHooks(const PlacedItemHooks& hooks);
const PlacedItemHooks& GetPlacedItemHooks();

#endif  // BRIMVALE_DOCUMENT_PLACED_ITEM_LINKS_H_
