/*
 * Turns performance counter ticks into milliseconds and ties the PDF library's lifetime to a
 * BenchEngine object.
 */
#include "tools/benchmark/bench_support.h"

#include <windows.h>

#include "fpdfview.h"

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

BenchEngine::BenchEngine() {
  FPDF_LIBRARY_CONFIG config{};
  config.version = 2;
  FPDF_InitLibraryWithConfig(&config);
  fonts = FPDF_GetDefaultSystemFontInfo();
  if (fonts) FPDF_SetSystemFontInfo(fonts);
}

BenchEngine::~BenchEngine() {
  // The library goes first, since it may use the font info until it is destroyed.
  FPDF_DestroyLibrary();
  if (fonts) FPDF_FreeDefaultSystemFontInfo(fonts);
}
