#include "document/placed_item_links.h"

namespace {
PlacedItemHooks g_hooks;
}

void SetPlacedItemHooks(const PlacedItemHooks& hooks) { g_hooks = hooks; }

const PlacedItemHooks& GetPlacedItemHooks() { return g_hooks; }
