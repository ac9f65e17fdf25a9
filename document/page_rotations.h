// Pending page rotations of a pane's document slot.
#ifndef BRIMVALE_DOCUMENT_PAGE_ROTATIONS_H_
#define BRIMVALE_DOCUMENT_PAGE_ROTATIONS_H_

#include "document/app_state.h"

// The rotation map of the pane's slot (Two Documents: the pane's own).
PageRotationMap& GetPaneRotationMap(int pane);
// Some page of the pane's document has a pending non-zero rotation.
bool HasPendingPageRotations(int pane);
// Pending quarter turns of the pane's current page, 0..3.
int GetPendingPageRotation(int pane);
// Pending + view + the loaded page's own rotation, 0..3.
int GetTotalPageRotation(int pane);

#endif
