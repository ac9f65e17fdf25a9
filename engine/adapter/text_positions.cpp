// FPDFText_SetPositions: per-character positions of a text object, which the
// module's published interface cannot set.
//
// The module's text object keeps its character codes in one vector and, in
// another one entry shorter, the offset of each code after the first (entry
// k belongs to code k + 1). A code of 0xFFFFFFFF is a separator whose
// kerning (in thousandths of the font size, as in a TJ array) is held in
// the entry of the separator itself, and the content generator writes an
// object with separators as a TJ array. So the entry sets the codes with a placeholder where each
// separator goes, turns the placeholders into separators carrying the
// kerning that moves the next character from its natural position to the
// requested one, and lets the engine recompute the positions.
//
// Where the two vectors lie inside the object is found once per process on
// a scratch object with known codes, and every call checks sizes, codes and
// the recomputed positions against what it asked for; anything unexpected
// puts the plain text back and returns 0, never a wrong layout.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/adapter/marshal.h"
#include "fpdf_text_positions.h"

namespace {

constexpr uint32_t kSeparator = 0xFFFFFFFFu;
constexpr int kTextObjectType = 1;
// Longest text the entry handles; the caller edits short runs.
constexpr int kMaxCount = 4096;
// How far into the object the vectors are looked for, in bytes.
constexpr uint32_t kScanBytes = 1024;
// A requested offset closer than this to the natural one needs no kerning.
constexpr float kKerningThreshold = 1e-4f;

struct EngineVector {
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t capacity = 0;
  uint32_t Count() const { return (end - begin) / 4; }
};

// The vector record at address, or false when it does not look like one of
// 4-byte elements inside the module's memory.
bool ReadVector(uint32_t address, EngineVector* out) {
  uint32_t memory = g_module.w2c_memory.size;
  if (address < 16 || address > memory - 12) return false;
  EngineVector v;
  std::memcpy(&v, EngineAddress(address), 12);
  if (v.begin == 0 || v.begin > v.end || v.end > v.capacity || v.capacity > memory) return false;
  if (v.begin % 4 || (v.end - v.begin) % 4) return false;
  *out = v;
  return true;
}

uint32_t ReadU32(uint32_t address) {
  uint32_t value;
  std::memcpy(&value, EngineAddress(address), 4);
  return value;
}
float ReadF32(uint32_t address) {
  float value;
  std::memcpy(&value, EngineAddress(address), 4);
  return value;
}
void WriteU32(uint32_t address, uint32_t value) { std::memcpy(EngineAddress(address), &value, 4); }
void WriteF32(uint32_t address, float value) { std::memcpy(EngineAddress(address), &value, 4); }

bool NearlyEqual(float a, float b) {
  return std::fabs(a - b) <= 1e-3f * std::fmax(1.0f, std::fabs(b));
}

// Offsets of the code and position vectors inside a text object.
struct TextObjectLayout {
  int state = 0;  // 0 not yet looked for, 1 found, -1 not found
  uint32_t codes = 0;
  uint32_t positions = 0;
};
TextObjectLayout g_layout;

void SetCodes(uint32_t object, const std::vector<uint32_t>& codes) {
  uint32_t list = ScratchCopy(codes.data(), codes.size() * 4);
  Z_pdfiumZ_FPDFText_SetCharcodes(&g_module, object, list, static_cast<uint32_t>(codes.size()));
}

// Finds the layout on a scratch text object in Helvetica, whose codes are
// the characters themselves. Runs inside a guarded entry.
bool FindLayout(TextObjectLayout* layout) {
  static const uint32_t kCodes[] = {'A', 'W', 'l', '.', 'M', 'i', '!'};
  constexpr uint32_t kCount = sizeof(kCodes) / sizeof(kCodes[0]);
  constexpr float kSize = 10.0f;
  uint32_t document = Z_pdfiumZ_FPDF_CreateNewDocument(&g_module);
  if (!document) return false;
  bool found = false;
  uint32_t object =
      Z_pdfiumZ_FPDFPageObj_NewTextObj(&g_module, document, ScratchCopy("Helvetica", 10), kSize);
  if (object) {
    SetCodes(object, std::vector<uint32_t>(kCodes, kCodes + kCount));
    uint32_t font = Z_pdfiumZ_FPDFTextObj_GetFont(&g_module, object);
    float expected[kCount] = {};
    float sum = 0;
    uint32_t width = ScratchAlloc(4);
    bool widthsRead = font != 0;
    for (uint32_t i = 0; widthsRead && i + 1 < kCount; i++) {
      widthsRead = Z_pdfiumZ_FPDFFont_GetGlyphWidth(&g_module, font, kCodes[i], kSize, width) != 0;
      sum += ReadF32(width);
      expected[i] = sum;
    }
    uint32_t codesAt = 0, positionsAt = 0;
    for (uint32_t offset = 0; widthsRead && offset < kScanBytes; offset += 4) {
      EngineVector v;
      if (!ReadVector(object + offset, &v)) continue;
      bool codesMatch = v.Count() == kCount, positionsMatch = v.Count() == kCount - 1;
      for (uint32_t i = 0; codesMatch && i < kCount; i++)
        codesMatch = ReadU32(v.begin + 4 * i) == kCodes[i];
      for (uint32_t i = 0; positionsMatch && i + 1 < kCount; i++)
        positionsMatch = NearlyEqual(ReadF32(v.begin + 4 * i), expected[i]);
      if (codesMatch && !codesAt) codesAt = offset;
      if (positionsMatch && !positionsAt) positionsAt = offset;
    }
    found = codesAt && positionsAt && codesAt != positionsAt;
    if (found) {
      layout->codes = codesAt;
      layout->positions = positionsAt;
    }
    Z_pdfiumZ_FPDFPageObj_Destroy(&g_module, object);
  }
  Z_pdfiumZ_FPDF_CloseDocument(&g_module, document);
  return found;
}

// The object's codes and positions, checked for sizes; false when they do
// not look as the layout says.
bool ReadObject(uint32_t object, EngineVector* codes, EngineVector* positions) {
  return ReadVector(object + g_layout.codes, codes) &&
         ReadVector(object + g_layout.positions, positions) && codes->Count() >= 1 &&
         positions->Count() + 1 == codes->Count() && codes->Count() <= 2 * uint32_t(kMaxCount) + 1;
}

}  // namespace

extern "C" {

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_SetPositions(FPDF_PAGEOBJECT text_object,
                                                          const float* positions, int count) {
  if (!text_object || !positions || count < 1 || count > kMaxCount) return 0;
  for (int j = 0; j < count; j++)
    if (!std::isfinite(positions[j])) return 0;
  // Kept outside the guarded body: a trap does not unwind it.
  std::vector<uint32_t> codes, edited;
  std::vector<float> natural;
  std::vector<std::pair<size_t, float>> separators;
  return Guarded<FPDF_BOOL>(0, [&]() -> FPDF_BOOL {
    uint32_t object = HandleToEngine(text_object);
    if (!object || Z_pdfiumZ_FPDFPageObj_GetType(&g_module, object) != kTextObjectType) return 0;
    if (g_layout.state == 0) g_layout.state = FindLayout(&g_layout) ? 1 : -1;
    if (g_layout.state != 1) return 0;
    uint32_t sizeAt = ScratchAlloc(4);
    WriteF32(sizeAt, 0);
    if (!Z_pdfiumZ_FPDFTextObj_GetFontSize(&g_module, object, sizeAt)) return 0;
    float size = ReadF32(sizeAt);
    if (!(size > 0)) return 0;

    EngineVector codeVector, positionVector;
    if (!ReadObject(object, &codeVector, &positionVector)) return 0;
    if (codeVector.Count() != uint32_t(count) + 1) return 0;
    for (int i = 0; i <= count; i++) {
      uint32_t code = ReadU32(codeVector.begin + 4 * i);
      if (code == kSeparator) return 0;
      codes.push_back(code);
      if (i < count) natural.push_back(ReadF32(positionVector.begin + 4 * i));
    }

    // Codes with a placeholder (a copy of the character before it) where a
    // separator goes, and the kerning that separator carries.
    float applied = 0;
    for (int j = 0; j < count; j++) {
      edited.push_back(codes[j]);
      float shift = positions[j] - natural[j];
      float step = shift - applied;
      if (std::fabs(step) > kKerningThreshold) {
        separators.push_back({edited.size(), -step * 1000.0f / size});
        edited.push_back(codes[j]);
        applied = shift;
      }
    }
    edited.push_back(codes[count]);
    if (separators.empty()) return 1;

    SetCodes(object, edited);
    bool ok =
        ReadObject(object, &codeVector, &positionVector) && codeVector.Count() == edited.size();
    for (size_t i = 0; ok && i < edited.size(); i++)
      ok = ReadU32(codeVector.begin + 4 * i) == edited[i];
    if (ok) {
      for (const auto& separator : separators) {
        WriteU32(codeVector.begin + 4 * separator.first, kSeparator);
        WriteF32(positionVector.begin + 4 * (separator.first - 1), separator.second);
      }
      // The identity transform makes the engine lay the characters out again.
      Z_pdfiumZ_FPDFPageObj_Transform(&g_module, object, 1, 0, 0, 1, 0, 0);
      ok = ReadObject(object, &codeVector, &positionVector) && codeVector.Count() == edited.size();
      // Each character after the first must now sit at its requested offset.
      size_t index = 1;
      for (int j = 0; ok && j < count; j++) {
        if (ReadU32(codeVector.begin + 4 * index) == kSeparator) index++;
        ok = index < edited.size() && ReadU32(codeVector.begin + 4 * index) == codes[j + 1] &&
             NearlyEqual(ReadF32(positionVector.begin + 4 * (index - 1)), positions[j]);
        index++;
      }
      ok = ok && index == edited.size();
    }
    if (!ok) {
      SetCodes(object, codes);
      return 0;
    }
    return 1;
  });
}

}  // extern "C"
