// Connects the placed items to the document operations below them.
#ifndef BRIMVALE_ANNOTATIONS_PLACED_ITEM_SETUP_H_
#define BRIMVALE_ANNOTATIONS_PLACED_ITEM_SETUP_H_

// Installs the placed-item hooks of the document operations. Call once at
// start-up; tests call it too.
void InstallPlacedItemHooks();

#endif  // BRIMVALE_ANNOTATIONS_PLACED_ITEM_SETUP_H_
