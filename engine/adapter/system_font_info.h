// Bookkeeping of the caller's FPDF_SYSFONTINFO across a renewed engine
// instance (see RenewEngineIfSpent).
#ifndef BRIMVALE_ENGINE_SYSTEM_FONT_INFO_H_
#define BRIMVALE_ENGINE_SYSTEM_FONT_INFO_H_

// The instance is gone: its table slots, records and font handles with it.
// The caller's fonts still open are deleted through the caller's interface.
void ForgetSystemFontInfoSlots();
// Sets the interface the caller set last in the current instance, if any.
void ReinstallSystemFontInfo();
// The engine released the caller's interface (FPDF_DestroyLibrary).
void ForgetInstalledSystemFontInfo();

#endif
