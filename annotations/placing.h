// Placing new stamps and text drops on pane 0's page and drawing the
// pending items, the selection's outline and handles, the stamp-drag ghost
// and the text-drop preview. UI thread only.
#ifndef BRIMVALE_ANNOTATIONS_PLACING_H_
#define BRIMVALE_ANNOTATIONS_PLACING_H_

#include <cstdint>

// Appends a new selected stamp of library entry index, centred on the page
// point, to pane 0's current page. Nothing in a viewer, for a bad index,
// without a page or when binding is refused.
void PlaceStampAtPoint(int32_t index, double pageX, double pageY);

// Clears the selected placed item.
void DeselectPlacedItem();

#endif  // BRIMVALE_ANNOTATIONS_PLACING_H_
