/*
 * Gathers the placed-item functions in one hooks table and hands it over, so document operations
 * can call them without naming them.
 */
#include "annotations/placed_item_setup.h"

#include "annotations/placed_items.h"
#include "annotations/placing.h"
#include "document/placed_item_links.h"

void InstallPlacedItemHooks() {
  PlacedItemHooks hooks;
  hooks.load = LoadPlacedItemsFromDocument;
  hooks.hasPending = HasPendingPlacedItems;
  hooks.writePending = WritePendingPlacedItems;
  hooks.forget = ForgetPlacedItemsOfDocument;
  hooks.deselect = DeselectPlacedItem;
  SetPlacedItemHooks(hooks);
}
