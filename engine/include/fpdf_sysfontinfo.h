// System fonts for the engine: the interface through which it lists the
// fonts installed on the system and reads the ones a document uses without
// embedding them. Declared here from the engine's public documentation.
#ifndef BRIMVALE_ENGINE_FPDF_SYSFONTINFO_H_
#define BRIMVALE_ENGINE_FPDF_SYSFONTINFO_H_

#include "fpdfview.h"

// Character sets.
#define FXFONT_ANSI_CHARSET 0
#define FXFONT_DEFAULT_CHARSET 1
#define FXFONT_SYMBOL_CHARSET 2
#define FXFONT_SHIFTJIS_CHARSET 128
#define FXFONT_HANGEUL_CHARSET 129
#define FXFONT_GB2312_CHARSET 134
#define FXFONT_CHINESEBIG5_CHARSET 136
#define FXFONT_GREEK_CHARSET 161
#define FXFONT_VIETNAMESE_CHARSET 163
#define FXFONT_HEBREW_CHARSET 177
#define FXFONT_ARABIC_CHARSET 178
#define FXFONT_CYRILLIC_CHARSET 204
#define FXFONT_THAI_CHARSET 222
#define FXFONT_EASTERNEUROPEAN_CHARSET 238

// Pitch and family flags.
#define FXFONT_FF_FIXEDPITCH (1 << 0)
#define FXFONT_FF_ROMAN (1 << 4)
#define FXFONT_FF_SCRIPT (4 << 4)

#define FXFONT_FW_NORMAL 400
#define FXFONT_FW_BOLD 700

#ifdef __cplusplus
extern "C" {
#endif

// Implemented by the caller; the engine calls it on the thread that calls
// the engine. A font handle is the implementation's own, never null for a
// font. Members the implementation does not provide may be null.
typedef struct _FPDF_SYSFONTINFO {
  int version;  // 1
  // The engine no longer uses the interface (at FPDF_DestroyLibrary, or when
  // another one is set).
  void (*Release)(struct _FPDF_SYSFONTINFO* pThis);
  // Lists the installed fonts by calling FPDF_AddInstalledFont with mapper
  // once for each face and character set.
  void (*EnumFonts)(struct _FPDF_SYSFONTINFO* pThis, void* pMapper);
  // The installed font that best serves face (its name as bytes in the
  // system's code page); null when there is none. bExact is obsolete.
  void* (*MapFont)(struct _FPDF_SYSFONTINFO* pThis, int weight, FPDF_BOOL bItalic, int charset,
                   int pitch_family, const char* face, FPDF_BOOL* bExact);
  // The installed font named face, or null.
  void* (*GetFont)(struct _FPDF_SYSFONTINFO* pThis, const char* face);
  // The font's table with the big-endian tag table (0: the whole font
  // file). Returns the table's size when buffer is null or smaller than it,
  // else the bytes written into buffer; 0 when the font has no such table.
  unsigned long (*GetFontData)(struct _FPDF_SYSFONTINFO* pThis, void* hFont, unsigned int table,
                               unsigned char* buffer, unsigned long buf_size);
  // The font's face name with its terminator: returns the size needed, and
  // writes it into buffer when buf_size is enough.
  unsigned long (*GetFaceName)(struct _FPDF_SYSFONTINFO* pThis, void* hFont, char* buffer,
                               unsigned long buf_size);
  int (*GetFontCharset)(struct _FPDF_SYSFONTINFO* pThis, void* hFont);
  // The engine is done with a handle from MapFont or GetFont.
  void (*DeleteFont)(struct _FPDF_SYSFONTINFO* pThis, void* hFont);
} FPDF_SYSFONTINFO;

// Adds one installed face to the engine's list; only from EnumFonts.
FPDF_EXPORT void FPDF_CALLCONV FPDF_AddInstalledFont(void* mapper, const char* face, int charset);

// Makes font_info the engine's source of system fonts, after
// FPDF_InitLibrary and before the first document; null goes back to none.
// The caller keeps font_info alive until its Release has been called.
FPDF_EXPORT void FPDF_CALLCONV FPDF_SetSystemFontInfo(FPDF_SYSFONTINFO* font_info);

// This platform's system fonts: the fonts GDI lists and reads. The caller
// frees it with FPDF_FreeDefaultSystemFontInfo after the engine released
// it; null when GDI gives no device context.
FPDF_EXPORT FPDF_SYSFONTINFO* FPDF_CALLCONV FPDF_GetDefaultSystemFontInfo(void);
FPDF_EXPORT void FPDF_CALLCONV FPDF_FreeDefaultSystemFontInfo(FPDF_SYSFONTINFO* font_info);

#ifdef __cplusplus
}
#endif

#endif  // BRIMVALE_ENGINE_FPDF_SYSFONTINFO_H_
