// Grey and check states of the menu bar.
#ifndef BRIMVALE_APP_MENU_STATES_H_
#define BRIMVALE_APP_MENU_STATES_H_

// Recomputes every menu item's state from the application state; the frame
// installs it as UpdateMenuStates.
void UpdateMenuBarStates();

#endif
