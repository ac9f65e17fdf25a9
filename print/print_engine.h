// The print engine: shows the print dialog for one open document and
// prints the chosen pages, each fitted to the printable area and centred.
// Runs in the print child and, as a fallback, in the main process; the
// dialog, driver and job calls go through the print target (print_target.h).
#ifndef BRIMVALE_PRINT_PRINT_ENGINE_H_
#define BRIMVALE_PRINT_PRINT_ENGINE_H_

#include <windows.h>

#include <cstddef>

#include "fpdfview.h"
#include "print/print_layout.h"

enum class PrintEngineResult {
  Done,        // printed, or cancelled in the dialog
  NotPrinted,  // the dialog, the job, a page or the engine's rendering failed:
               // nothing or not every page printed
  NoPrinter,   // no printer is installed; no dialog was shown
  Faulted,     // a structured exception was caught; the job was aborted
};

// Shows the print dialog owned by owner (null: none), seeded with the
// default printer's device mode, and prints the chosen pages of document
// (pageCount pages, currentPage 0-based) as a job named title. Every step
// is logged (print_log.h); everything from the seeding to the end of the
// job runs under the fault guard. A null document gives Done at once,
// with nothing logged. The document stays the caller's.
PrintEngineResult RunPrintEngine(FPDF_DOCUMENT document, int pageCount, int currentPage, HWND owner,
                                 const wchar_t* title);

// The most bytes one band of a printed page takes.
constexpr size_t kPrintBandBytes = size_t{8} << 20;

// Renders page at placement onto dc in horizontal bands of at most
// bandBytes bytes each (at least one row), with annotations as printed.
// Returns false when a band cannot be made or drawn, or the engine faulted
// while rendering one (*engineFault, when given, is then true; the band is
// not drawn and none follows); bands drawn before stay on dc. *band, when
// given, holds the band bitmap while it lives, so that a caller can free it
// after a fault (FPDFBitmap_Destroy) and is null again on return.
bool RenderPageToDc(HDC dc, FPDF_PAGE page, const PagePlacement& placement, size_t bandBytes,
                    FPDF_BITMAP* band = nullptr, bool* engineFault = nullptr);

#endif  // BRIMVALE_PRINT_PRINT_ENGINE_H_
