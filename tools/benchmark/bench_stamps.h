// The benchmark's stamp figures: importing a 12-megapixel JPEG as a stamp
// and repainting the stamp panel with the Date stamp and 50 user stamps.
#ifndef BRIMVALE_TOOLS_BENCHMARK_BENCH_STAMPS_H_
#define BRIMVALE_TOOLS_BENCHMARK_BENCH_STAMPS_H_

#include <string>

// Writes a 4000 x 3000 JPEG (white, with dark strokes) to path. Returns 0 on
// success, 1 on failure.
int MakeStampJpeg(const std::wstring& path);

// Imports the image at path into a stamps folder beside it, fills the
// library to 50 user stamps with copies and paints the panel, printing the
// times. Returns 0 on success, 1 on failure.
int RunStampFigures(const std::wstring& path);

#endif
