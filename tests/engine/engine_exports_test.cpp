// pdfium.dll as any program would use it: loaded by name, every function
// found by its standard name and called through plain function pointers.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Loads the library at run time and resolves each listed name through GetProcAddress, so nothing
// here depends on an import library or on the engine's headers. Entry turns a looked-up address
// into a typed function pointer. The test first looks up the whole list, then uses six of the
// entries to build a three-page document and count its pages. The pointers stay usable only while
// the module is loaded, so the document is closed before FreeLibrary.
const char* const kExports[] = {
    "FPDF_InitLibraryWithConfig",
    "FPDF_InitLibrary",
    "FPDF_DestroyLibrary",
    "FPDF_LoadDocument",
    "FPDF_LoadMemDocument",
    "FPDF_CloseDocument",
    "FPDF_GetLastError",
    "FPDF_GetPageCount",
    "FPDF_LoadPage",
    "FPDF_ClosePage",
    "FPDF_GetPageWidth",
    "FPDF_GetPageHeight",
    "FPDF_RenderPageBitmap",
    "FPDFBitmap_Create",
    "FPDFBitmap_CreateEx",
    "FPDFBitmap_FillRect",
    "FPDFBitmap_GetBuffer",
    "FPDFBitmap_Destroy",
    "FPDFText_LoadPage",
    "FPDFText_ClosePage",
    "FPDFText_CountChars",
    "FPDFText_GetUnicode",
    "FPDFText_GetText",
    "FPDFText_GetCharBox",
    "FPDFText_GetCharIndexAtPos",
    "FPDFText_CountRects",
    "FPDFText_GetRect",
    "FPDFText_GetBoundedText",
    "FPDFText_FindStart",
    "FPDFText_FindNext",
    "FPDFText_FindClose",
    "FPDFText_GetSchResultIndex",
    "FPDFText_GetSchCount",
    "FPDFText_GetMatrix",
    "FPDFText_GetTextObject",
    "FPDFLink_GetLinkAtPoint",
    "FPDFLink_GetDest",
    "FPDFLink_GetAction",
    "FPDFAction_GetType",
    "FPDFAction_GetDest",
    "FPDFAction_GetURIPath",
    "FPDFDest_GetDestPageIndex",
    "FPDFDest_GetView",
    "FPDFDest_GetLocationInPage",
    "FPDFBookmark_GetFirstChild",
    "FPDFBookmark_GetNextSibling",
    "FPDFBookmark_GetTitle",
    "FPDFBookmark_GetDest",
    "FPDFPage_CreateAnnot",
    "FPDFPage_RemoveAnnot",
    "FPDFAnnot_AppendAttachmentPoints",
    "FPDFAnnot_CountAttachmentPoints",
    "FPDFAnnot_GetAttachmentPoints",
    "FPDFAnnot_GetRect",
    "FPDFAnnot_SetRect",
    "FPDFAnnot_GetStringValue",
    "FPDFAnnot_SetStringValue",
    "FPDFAnnot_AppendObject",
    "EPDFAnnot_GenerateAppearance",
    "FPDF_CreateNewDocument",
    "FPDFPage_New",
    "FPDFPage_Delete",
    "FPDFPage_GetRotation",
    "FPDFPage_SetRotation",
    "FPDFPage_InsertObject",
    "FPDFPage_CountObjects",
    "FPDFPage_GetObject",
    "FPDFPage_GenerateContent",
    "FPDFPage_Flatten",
    "FPDFPageObj_GetType",
    "FPDFPageObj_Transform",
    "FPDFPageObj_NewImageObj",
    "FPDFPageObj_NewTextObj",
    "FPDFPageObj_CreateTextObj",
    "FPDFImageObj_SetMatrix",
    "FPDFImageObj_SetBitmap",
    "FPDFImageObj_GetBitmap",
    "FPDFImageObj_GetRenderedBitmap",
    "FPDFText_SetText",
    "FPDFText_SetPositions",
    "FPDFText_LoadStandardFont",
    "FPDFTextObj_GetFont",
    "FPDFTextObj_GetFontSize",
    "FPDFTextObj_GetText",
    "FPDFFont_Close",
    "FPDFFont_GetBaseFontName",
    "FPDFFont_GetGlyphWidth",
    "FPDFFont_GetGlyphPath",
    "FPDFGlyphPath_CountGlyphSegments",
    "FPDFGlyphPath_GetGlyphPathSegment",
    "FPDFPathSegment_GetPoint",
    "FPDFPathSegment_GetType",
    "FPDFPathSegment_GetClose",
    "FPDF_ImportPages",
    "FPDF_SaveAsCopy",
    "FPDF_SetSystemFontInfo",
    "FPDF_AddInstalledFont",
    "FPDF_GetDefaultSystemFontInfo",
    "FPDF_FreeDefaultSystemFontInfo",
};

// The entry name of engine as a pointer to a function of type F.
template <typename F>
F Entry(HMODULE engine, const char* name) {
  // GetProcAddress returns a generic function pointer; the step through void* keeps compilers from
  // warning about a cast between unrelated function types. A missing name yields null, which
  // passes through both casts, so callers check the result. Nothing verifies F: a wrong signature
  // or calling convention still compiles.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(engine, name)));
}

TEST(EngineExports, EveryStandardEntryIsFoundByNameAndCallable) {
  HMODULE engine = LoadLibraryW(L"pdfium.dll");
  ASSERT_TRUE(engine);
  // EXPECT rather than ASSERT lets the loop go on after a missing name, so one run reports all of
  // them.
  for (const char* name : kExports) EXPECT_TRUE(GetProcAddress(engine, name)) << name;

  using Init = void(__stdcall*)();
  using Create = void*(__stdcall*)();
  using NewPage = void*(__stdcall*)(void*, int, double, double);
  using ClosePage = void(__stdcall*)(void*);
  using Count = int(__stdcall*)(void*);
  using Close = void(__stdcall*)(void*);
  // The __stdcall in these types matters on 32-bit x86, where the called function removes its
  // arguments from the stack. On x64 the keyword has no effect.
  auto init = Entry<Init>(engine, "FPDF_InitLibrary");
  auto create = Entry<Create>(engine, "FPDF_CreateNewDocument");
  auto newPage = Entry<NewPage>(engine, "FPDFPage_New");
  auto closePage = Entry<ClosePage>(engine, "FPDF_ClosePage");
  auto count = Entry<Count>(engine, "FPDF_GetPageCount");
  auto close = Entry<Close>(engine, "FPDF_CloseDocument");
  // Stops here if a lookup failed, because the calls below would otherwise jump through a null
  // pointer.
  ASSERT_TRUE(init && create && newPage && closePage && count && close);
  init();
  void* document = create();
  ASSERT_TRUE(document);
  // Pages go in at index 0, 1 and 2, so each one is appended. FPDFPage_New returns an open page,
  // which is closed at once; the page stays in the document, hence the count of 3.
  for (int i = 0; i < 3; i++) closePage(newPage(document, i, 612, 792));
  EXPECT_EQ(count(document), 3);
  close(document);
  FreeLibrary(engine);
}

}  // namespace
