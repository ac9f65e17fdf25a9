// Connects the binders to the document operations and the gate below them.
#ifndef BRIMVALE_BINDERS_BINDER_SETUP_H_
#define BRIMVALE_BINDERS_BINDER_SETUP_H_

// Installs the binder hooks of the document operations, the gate's binder
// membership test and the shelf access. Call once at start-up; tests call it too.
void InstallBinderHooks();

#endif  // BRIMVALE_BINDERS_BINDER_SETUP_H_
