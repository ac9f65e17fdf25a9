// Starting a read-only viewer process of this executable for a document.
#ifndef BRIMVALE_SHELL_VIEWER_PROCESS_H_
#define BRIMVALE_SHELL_VIEWER_PROCESS_H_

// Starts "<exe>" --viewer "<path>"; returns whether the process was
// created. The caller neither waits for it nor tracks it. False for a null
// or empty path.
bool OpenInSeparateViewer(const wchar_t* path);

// Tests: what starts the viewer in place of a new process (null restores
// the process launch).
using ViewerLauncher = bool (*)(const wchar_t* path);
void SetViewerLauncherForTesting(ViewerLauncher launcher);

#endif  // BRIMVALE_SHELL_VIEWER_PROCESS_H_
