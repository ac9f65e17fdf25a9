/*
 * Builds PDF files as strings, without the engine, and writes byte strings to disk. Each public
 * generator prepares the bodies of its objects, and BuildPdf numbers them by their position in the
 * list. References between objects are therefore computed by hand from that position, and adding
 * or reordering an object means changing the formulas as well. The content is the same on every
 * run, so timings of the same document can be compared.
 */
#include "tools/benchmark/bench_pdfs.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// A whole file from the bodies of objects 1, 2, ...: header, objects, the
// cross-reference table and a trailer with object 1 as the catalog.
std::string BuildPdf(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
  std::vector<size_t> offsets;
  for (const std::string& body : objects) {
    // The offset is pushed first, so that size() is already the object's number, counted from 1.
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The extra entry is object 0, the head of the free list: ten objects give a table of 11
  // entries.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // A cross-reference entry must be exactly 20 bytes, as readers find one by multiplying. The
    // space before the newline makes up that length: 10 digits, a space, 5 digits, a space, n, a
    // space and the newline.
    std::snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string Stream(const std::string& content) {
  // The length counts the content alone, not the line breaks that separate it from the stream
  // keywords.
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

}  // namespace

namespace {

// A PDF of pages that share one standard font: 1 catalog, 2 page tree,
// 3 font, then each page and its content, made by pageContent(p).
template <class PageContent>
std::string SharedFontPdf(int pages, const char* baseFont, PageContent pageContent) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page p is object 4 + 2p and its content 5 + 2p, so page 2 is object 8 with content 9. The loop
  // below must push each pair in that order.
  for (int p = 0; p < pages; ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + baseFont +
                    " /Encoding /WinAnsiEncoding >>");
  for (int p = 0; p < pages; ++p) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
        ">> >> /Contents " +
        std::to_string(5 + 2 * p) + " 0 R >>");
    objects.push_back(Stream(pageContent(p)));
  }
  return BuildPdf(objects);
}

}  // namespace

std::string TextPdf(int pages) {
  const char* words[] = {"harbour", "lighthouse", "the",  "keeper", "walked", "along",   "a",
                         "shore",   "of",         "grey", "stones", "and",    "morning", "tide"};
  // The fixed seed makes the text repeatable. It runs on from page to page, which relies on
  // pageContent being called once per page in ascending order; a longer document then begins with
  // the same pages as a shorter one.
  unsigned seed = 12345;
  return SharedFontPdf(pages, "Times-Roman", [&](int p) {
    // The 48 lines run from 740 down to 58.5, inside the page. AddHighlight's callers depend on
    // this start and this line spacing.
    std::string content = "BT /F1 10 Tf 14.5 TL 54 740 Td\n";
    for (int line = 0; line < 48; ++line) {
      // A rare word, so that a search for it reads the whole document
      // rather than stopping at the hit limit.
      std::string text = p % 10 == 0 && line == 24 ? "beacon " : "";
      // A line ends at 90 to 100 characters, as the longest word with its space adds 11 to at most
      // 89. The words hold no parentheses or backslashes, so they need no escaping.
      while (text.size() < 90) {
        seed = seed * 1103515245 + 12345;
        // The higher bits are used because the low bits of such a generator repeat after very few
        // steps.
        text += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
        text += ' ';
      }
      content += "(" + text + ") Tj T*\n";
    }
    return content + "ET";
  });
}

std::string RunsPdf(int pages) {
  std::string run(20, 'x');
  // The z ends each run at 20, also across the joins made below, so a line is 210 characters with
  // no longer run of x. At 2.5 points in Courier that is 315 points wide and fits the page.
  run += 'z';
  std::string line;
  for (int r = 0; r < 10; ++r) line += run;
  return SharedFontPdf(pages, "Courier", [&](int) {
    std::string content = "BT /F1 2.5 Tf 7 TL 20 770 Td\n";
    for (int l = 0; l < 100; ++l) content += "(" + line + ") Tj T*\n";
    return content + "ET";
  });
}

std::string SystemFontsPdf() {
  // Faces of office documents; the program's fonts answer for some of them
  // under their own names or through the system's replacements.
  const char* faces[] = {
      "Arial",           "Arial,Bold",       "Times New Roman", "Courier New",
      "Liberation Sans", "Liberation Serif", "Liberation Mono", "Liberation Sans Narrow",
      "Verdana",         "Georgia"};
  const int count = sizeof(faces) / sizeof(faces[0]);
  // 1 catalog, 2 page tree, 3 page, 4 content, then a font and its
  // descriptor for each face.
  std::string fonts, content = "BT 24 TL 54 740 Td\n";
  std::vector<std::string> described;
  for (int i = 0; i < count; ++i) {
    std::string name;
    // A space would end a PDF name, so it is written as #20: Times New Roman becomes
    // Times#20New#20Roman. The visible text keeps the plain face name.
    for (const char* c = faces[i]; *c; ++c)
      name += *c == ' ' ? std::string("#20") : std::string(1, *c);
    fonts += "/F" + std::to_string(i + 1) + " " + std::to_string(5 + 2 * i) + " 0 R ";
    content += "/F" + std::to_string(i + 1) + " 18 Tf (" + faces[i] +
               ": the keeper walked along the shore 0123456789) Tj T*\n";
    described.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                        " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(6 + 2 * i) +
                        " 0 R >>");
    // The descriptor names no embedded font file, so the engine has to find a face for the name
    // itself.
    described.push_back("<< /Type /FontDescriptor /FontName /" + name +
                        " /Flags 32 /FontBBox [-600 -300 2000 1000] /ItalicAngle 0 /Ascent 900 "
                        "/Descent -200 /CapHeight 700 /StemV 80 >>");
  }
  content += "ET";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << " + fonts +
          ">> >> /Contents 4 0 R >>",
      Stream(content),
  };
  // The fonts must follow the four fixed objects directly, since face i was given the numbers 5 +
  // 2i and 6 + 2i.
  objects.insert(objects.end(), described.begin(), described.end());
  return BuildPdf(objects);
}

bool WriteFileReplacing(const std::wstring& path, const std::string& bytes) {
  // The bytes go to a temporary file in the same folder, and path is replaced only once they are
  // all written. After a failure an existing file at path is left as it was.
  const std::wstring temporary = path + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // CloseHandle stands first so that it runs even after a failed write; an open handle would block
  // the move and the deletion below.
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}
