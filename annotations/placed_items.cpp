#include "annotations/placed_items.h"

#include "document/app_state.h"

std::wstring FormatPlacedItemRecord(const PlacedItem&) { return std::wstring(); }

bool ParsePlacedItemRecord(const std::wstring&, PlacedItem&) { return false; }

void LoadPlacedItemsFromDocument(FPDF_DOCUMENT document) {
  g_app.placedItems.clear();
  g_app.placedItemsDocument = document;
}

void WritePendingStampsToDocument(FPDF_DOCUMENT) {}

void WritePendingTextDropsToDocument(FPDF_DOCUMENT) {}

PlacedItemBounds GetPlacedItemPageBounds(const PlacedItem&) { return PlacedItemBounds(); }

bool BindPlacedItemsToActiveDocument() { return false; }

void DetachSelectedPlacedItem() {}

void FlattenDocument() {}

bool HasPendingPlacedItems(FPDF_DOCUMENT document) {
  if (!document || g_app.placedItemsDocument != document) return false;
  for (const auto& page : g_app.placedItems)
    for (const PlacedItem& item : page.second)
      if (item.annotIndex < 0) return true;
  return false;
}
