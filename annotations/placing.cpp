#include "annotations/placing.h"

#include "document/app_state.h"

void PlaceStampAtPoint(int32_t, double, double) {}

void DeselectPlacedItem() {
  SelectedItem& selected = g_app.selectedItem;
  if (selected.page < 0 || selected.index < 0) return;
  auto page = g_app.placedItems.find(selected.page);
  if (page != g_app.placedItems.end() && selected.index < static_cast<int32_t>(page->second.size()))
    page->second[selected.index].selected = false;
  selected = SelectedItem();
}
