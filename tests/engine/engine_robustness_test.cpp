// Damaged and hostile files: the engine loads, renders and closes them (or
// refuses them) without taking the process down, and stays usable after.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "engine/engine_test_util.h"
#include "support/pdf_fixtures.h"

namespace enginetest {
namespace {

// Mutates bytes in one of several ways chosen by seed; the same seed gives
// the same file.
std::string Mutate(const std::string& original, uint32_t seed) {
  // The standard fixes the sequence mt19937 yields for a seed, so the seed in a failing test's
  // trace is enough to rebuild the same file.
  std::mt19937 random(seed);
  std::string bytes = original;
  // Gives 0 to n - 1, and 0 when n is 0, which avoids a division by zero.
  auto below = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
  switch (seed % 6) {
    case 0: {  // flip a few bytes
      // Makes 1 to 20 writes. A position can come up twice, and the new byte can equal the old
      // one.
      const size_t flips = 1 + below(20);
      for (size_t i = 0; i < flips; ++i) bytes[below(bytes.size())] = static_cast<char>(random());
      break;
    }
    case 1:  // truncate
      // The new length is 0 to size - 1, so at least one byte goes and the file can even become
      // empty.
      bytes.resize(below(bytes.size()));
      break;
    case 2: {  // overwrite a run with noise
      const size_t at = below(bytes.size());
      // The run is 1 to 64 bytes, capped at what is left after its start. With 1000 bytes and a
      // start of 990, at most 10 are written.
      const size_t length = std::min(bytes.size() - at, 1 + below(64));
      for (size_t i = 0; i < length; ++i) bytes[at + i] = static_cast<char>(random());
      break;
    }
    case 3: {  // copy a chunk somewhere else
      const size_t from = below(bytes.size());
      // The chunk is 1 to 200 bytes, and substr shortens it at the end of the file. Inserting it
      // moves everything behind it, so offsets recorded for those parts no longer fit.
      const std::string chunk = bytes.substr(from, 1 + below(200));
      bytes.insert(below(bytes.size()), chunk);
      break;
    }
    case 4: {  // make numbers huge or negative
      for (int n = 0; n < 4; ++n) {
        // Looks for the next digit after a random position. A round that finds none before the end
        // changes nothing.
        const size_t at = bytes.find_first_of("0123456789", below(bytes.size()));
        if (at == std::string::npos) continue;
        // Two of these sit at integer limits: 2147483648 is one more than a signed 32-bit integer
        // holds, and 4294967295 is the largest unsigned one.
        static const char* const kNumbers[] = {"999999999", "-1",         "2147483648",
                                               "0",         "4294967295", "1e38"};
        // Only one digit is replaced and its neighbours stay, so 612 with its middle digit swapped
        // for -1 reads 6-12. Longer replacements also shift all the bytes that follow.
        bytes.replace(at, 1, kNumbers[below(std::size(kNumbers))]);
      }
      break;
    }
    default: {  // cut a chunk out
      const size_t at = below(bytes.size());
      // Removes 1 to 300 bytes. Near the end, erase takes just what is there.
      bytes.erase(at, 1 + below(300));
      break;
    }
  }
  return bytes;
}

// Does what the program does with a document: pages, rendering into a
// caller buffer, text, search, links, annotations, bookmarks, saving.
void Exercise(FPDF_DOCUMENT document) {
  // Four pages at most, because the count comes from the file: one of the hostile files claims
  // 2147483647 pages.
  const int pages = std::min(FPDF_GetPageCount(document), 4);
  // Holds 200 rows of 160 pixels at 4 bytes each, 128000 bytes. It is declared outside the loop so
  // that it outlives each bitmap laid over it.
  std::vector<uint8_t> pixels(160 * 200 * 4);
  for (int i = 0; i < pages; ++i) {
    ScopedPage page(FPDF_LoadPage(document, i));
    // A page that does not load is an acceptable outcome for a damaged file, so it is skipped and
    // not reported.
    if (!page) continue;
    FPDF_GetPageWidth(page.get());
    FPDF_GetPageHeight(page.get());
    ScopedBitmap bitmap(FPDFBitmap_CreateEx(160, 200, FPDFBitmap_BGRx, pixels.data(), 160 * 4));
    if (bitmap) {
      FPDFBitmap_FillRect(bitmap.get(), 0, 0, 160, 200, 0xFFFFFFFF);
      // The rotation argument counts quarter turns, so pages 0 to 3 are each drawn in a different
      // orientation. FPDF_ANNOT draws the annotations as well.
      FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, 160, 200, i % 4, FPDF_ANNOT);
    }
    // Declared after the page, so it is closed before the page it was made from.
    ScopedTextPage text(FPDFText_LoadPage(page.get()));
    if (text) {
      const int count = FPDFText_CountChars(text.get());
      if (count > 0) {
        // One element more than the characters asked for, since the engine ends the text with a
        // terminator. For 25000 characters the buffer has 10001 elements and the call below asks
        // for 10000.
        std::vector<unsigned short> buffer(std::min(count, 10000) + 1);
        FPDFText_GetText(text.get(), 0, static_cast<int>(buffer.size()) - 1, buffer.data());
        double l, r, b, t;
        FPDFText_GetCharBox(text.get(), 0, &l, &r, &b, &t);
        FPDFText_GetCharIndexAtPos(text.get(), 100, 700, 5, 5);
        // A count of -1 means all characters from the start index to the end of the page.
        FPDFText_CountRects(text.get(), 0, -1);
      }
      CountHits(text.get(), u"hello", 0);
      CountHits(text.get(), u"Page", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD);
    }
    int position = 0;
    FPDF_LINK link = nullptr;
    // The engine keeps its place in position between calls, so it must start at 0 and be left
    // alone here. The limit of 20 bounds the work on a page with a damaged annotation list.
    for (int n = 0; n < 20 && FPDFLink_Enumerate(page.get(), &position, &link); ++n) {
      FPDF_DEST dest = FPDFLink_GetDest(document, link);
      if (dest) FPDFDest_GetDestPageIndex(document, dest);
      FPDF_ACTION action = FPDFLink_GetAction(link);
      // Only a URI action has a path to read. The null buffer makes the call compute the length
      // without copying anything.
      if (action && FPDFAction_GetType(action) == PDFACTION_URI)
        FPDFAction_GetURIPath(document, action, nullptr, 0);
    }
    const int annots = std::min(FPDFPage_GetAnnotCount(page.get()), 20);
    for (int n = 0; n < annots; ++n) {
      ScopedAnnotation annot(FPDFPage_GetAnnot(page.get(), n));
      if (!annot) continue;
      FPDFAnnot_GetSubtype(annot.get());
      FS_RECTF rect;
      FPDFAnnot_GetRect(annot.get(), &rect);
      FPDFAnnot_GetStringValue(annot.get(), "Contents", nullptr, 0);
      FPDFAnnot_CountAttachmentPoints(annot.get());
    }
  }
  // Bookmarks, with a bound in case the outline loops.
  FPDF_BOOKMARK bookmark = FPDFBookmark_GetFirstChild(document, nullptr);
  // Follows the top level of the outline through its siblings, at most 50 entries.
  for (int n = 0; bookmark && n < 50; ++n) {
    FPDFBookmark_GetTitle(bookmark, nullptr, 0);
    FPDF_DEST dest = FPDFBookmark_GetDest(document, bookmark);
    if (dest) FPDFDest_GetDestPageIndex(document, dest);
    // Makes the engine look up the first child. The result is dropped, so the walk does not
    // descend.
    FPDFBookmark_GetFirstChild(document, bookmark);
    bookmark = FPDFBookmark_GetNextSibling(document, bookmark);
  }
  SaveResult saved = SaveToBytes(document);
  // Feeds the engine's own output back to its parser. Whether it loads is not checked, since a
  // copy of a damaged file may be damaged too.
  if (saved.ok) ScopedDocument again = LoadFromBytes(saved.bytes);
}

// The engine still does the right thing with a good file.
void ExpectEngineStillWorks() {
  // An ASSERT that fails in this function returns from this function only. The calling test
  // carries on, with the failure recorded.
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document) << "a good file no longer loads; error " << FPDF_GetLastError();
  EXPECT_EQ(PageText(document.get(), 0), u"Hello World\r\nhello helloworld");
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  ASSERT_TRUE(page);
  // Declared before the bitmap so that the pixel memory is released after the bitmap that uses it.
  DibSection dib(612, 792);
  ScopedBitmap bitmap(FPDFBitmap_CreateEx(612, 792, FPDFBitmap_BGRx, dib.bits(), dib.stride()));
  ASSERT_TRUE(bitmap);
  FPDFBitmap_FillRect(bitmap.get(), 0, 0, 612, 792, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(bitmap.get(), page.get(), 0, 0, 612, 792, 0, 0);
  std::string message;
  // The two areas work as a pair: a page left blank fails the black check, and a bitmap painted
  // black all over fails the white one.
  EXPECT_TRUE(AreaIs(ViewOf(dib), 102, 594, 298, 690, kBlack, &message)) << message;
  EXPECT_TRUE(AreaIs(ViewOf(dib), 320, 594, 400, 690, kWhite, &message)) << message;
}

TEST(EngineRobustness, MutatedFilesDoNotTakeTheProcessDown) {
  const std::string originals[] = {fixtures::TextPagePdf(),      fixtures::CompressedTextPagePdf(),
                                   fixtures::LinksPdf(),         fixtures::OutlinePdf(),
                                   fixtures::AnnotatedPagePdf(), fixtures::OffsetMediaBoxPdf(),
                                   fixtures::NumberedPagesPdf(3)};
  TempFolder folder;
  int loaded = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 280; ++seed) {
    // Seven originals and six kinds of damage share no factor, so any 42 seeds in a row meet every
    // pairing, and 280 seeds meet each at least six times. Seed 10, for example, takes original 3,
    // the outline file, and damage 4, the changed numbers. Adding an original or a kind changes
    // what every seed stands for.
    const std::string bytes = Mutate(originals[seed % std::size(originals)], seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScopedDocument document = LoadFromBytes(bytes);
    if (!document) {
      ++refused;
      const unsigned long error = FPDF_GetLastError();
      // Success is 0, below this range, so a refusal that gives no reason fails here. The code is
      // read straight after the load, before another call can replace it.
      EXPECT_TRUE(error >= FPDF_ERR_UNKNOWN && error <= FPDF_ERR_PAGE) << "error " << error;
      continue;
    }
    ++loaded;
    Exercise(document.get());
    // Some through a path too: the file reader takes another road.
    if (seed % 10 == 0) {
      // Closes the document loaded from memory first, so that the same bytes are not open twice.
      // Seeds refused from memory never get this far.
      document.reset();
      // The same path is written each time. That relies on from_path closing the file at the end
      // of its iteration. The letter outside ASCII also tests how the path is converted.
      const std::wstring path = folder.File(L"mutated-Ü.pdf");
      ASSERT_TRUE(WriteFileBytes(path, bytes));
      ScopedDocument from_path = LoadFromPath(path);
      if (from_path) Exercise(from_path.get());
    }
  }
  std::printf("mutated files: %d loaded, %d refused\n", loaded, refused);
  // Both outcomes must occur. If every file were refused, Exercise would never run; if every file
  // loaded, the error codes would go unchecked.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
  ExpectEngineStillWorks();
}

std::string NestedArrays(int depth) {
  // A depth of 3 gives [[[1]]]. The brackets balance, so the depth is the only unusual thing about
  // the value.
  return std::string(depth, '[') + "1" + std::string(depth, ']');
}

std::string NestedDictionaries(int depth) {
  std::string nested;
  // A depth of 2 gives << /A << /A 1 >> >>, where each dictionary is the value of the one around
  // it.
  for (int i = 0; i < depth; ++i) nested += "<< /A ";
  nested += "1";
  for (int i = 0; i < depth; ++i) nested += " >>";
  return nested;
}

std::string SinglePage(const std::string& content, const std::string& resources = "<< >>") {
  // References go by position in the list, starting at 1: the page is the third entry and its
  // content the fourth. Inserting an entry means renumbering the references after it.
  return fixtures::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " + resources +
          " /Contents 4 0 R >>",
      fixtures::StreamObject(content),
  });
}

struct HostileCase {
  const char* name;
  std::string bytes;
};

std::vector<HostileCase> HostileFiles() {
  // Objects 1 to 4 of the chain file. The forms added below start at object 5, the one the page's
  // resources name as /X.
  std::vector<std::string> chain = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /X 5 0 R "
      ">> >> /Contents 4 0 R >>",
      fixtures::StreamObject("/X Do"),
  };
  // A chain of 400 forms, each drawing the next.
  for (int i = 0; i < 400; ++i) {
    // The first form is object 5 and the last is object 404. The form with i = 398 is object 403
    // and points at 404, which paints a square and names no further form.
    const int self = 5 + i;
    const std::string next =
        i + 1 < 400 ? "/Resources << /XObject << /X " + std::to_string(self + 1) + " 0 R >> >>"
                    : "";
    // Every form looks up /X in its own resources, so the same name leads to a different object at
    // each level.
    chain.push_back(
        fixtures::StreamObject(i + 1 < 400 ? "/X Do" : "0 0 1 rg 0 0 50 50 re f",
                               "/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + next));
  }
  // Some cases ask for far more than the file holds: the image declares 100000 by 100000 pixels of
  // three bytes, 30 GB in all, over 1000 bytes of data. Others close a ring of references, such as
  // a page tree node listed among its own Kids, which has no natural end for a reader that simply
  // follows it.
  return {
      {"arrays nested 100000 deep in the page",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Junk " + NestedArrays(100000) +
               " >>",
       })},
      {"arrays nested 100000 deep in the content", SinglePage(NestedArrays(100000) + " pop")},
      {"dictionaries nested 50000 deep", SinglePage("q Q", NestedDictionaries(50000))},
      {"page tree that contains itself",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
       })},
      {"page count far larger than the tree",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 2147483647 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
       })},
      {"form that draws itself",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /X 5 "
           "0 R >> >> /Contents 4 0 R >>",
           fixtures::StreamObject("/X Do"),
           fixtures::StreamObject("/X Do",
                                  "/Type /XObject /Subtype /Form /BBox [0 0 200 200] "
                                  "/Resources << /XObject << /X 5 0 R >> >>"),
       })},
      {"400 forms deep", fixtures::BuildPdf(chain)},
      {"100000 saves of the graphics state", SinglePage([] {
         std::string content;
         // No q is matched by a Q, so 100000 states are still saved when the content ends. Each cm
         // also moves the origin by 1 in both directions, which puts the final rectangle near
         // 100000, 100000, far outside the page.
         for (int i = 0; i < 100000; ++i) content += "q 1 0 0 1 1 1 cm ";
         return content + "0 0 10 10 re f";
       }())},
      {"image larger than memory",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /I 5 "
           "0 R >> >> /Contents 4 0 R >>",
           fixtures::StreamObject("q 200 0 0 200 0 0 cm /I Do Q"),
           fixtures::StreamObject(std::string(1000, '\x7F'),
                                  "/Type /XObject /Subtype /Image /Width 100000 /Height 100000 "
                                  "/ColorSpace /DeviceRGB /BitsPerComponent 8"),
       })},
      {"stream length beyond the end",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
           "<< /Length 999999999 >>\nstream\n0 0 10 10 re f\nendstream",
       })},
      {"broken deflate data",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
           fixtures::StreamObject("\x78\x9C\xFF\xFF\xFF\x00\x12\x34 garbage",
                                  "/Filter /FlateDecode"),
       })},
      {"embedded font program that is garbage",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R "
           ">> >> /Contents 4 0 R >>",
           fixtures::StreamObject("BT /F1 12 Tf 10 10 Td (Broken font) Tj ET"),
           "<< /Type /Font /Subtype /TrueType /BaseFont /Broken /FirstChar 32 /LastChar 126 "
           "/FontDescriptor 6 0 R >>",
           "<< /Type /FontDescriptor /FontName /Broken /Flags 32 /FontBBox [0 0 1000 1000] "
           "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>",
           fixtures::StreamObject(std::string("\x00\x01\x00\x00\x00\x10garbage", 15) +
                                  std::string(5000, '\xEE')),
       })},
      {"outline that loops",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
           "<< /First 5 0 R /Last 5 0 R >>",
           "<< /Title (Loop) /Parent 4 0 R /Next 5 0 R /First 5 0 R /Dest [3 0 R /Fit] >>",
       })},
      {"huge media box",
       fixtures::BuildPdf({
           "<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [-1e30 -1e30 1e30 1e30] /Contents 4 0 R >>",
           fixtures::StreamObject("0 0 1e29 1e29 re f"),
       })},
      {"xref pointing past the end",
       [] {
         std::string file = fixtures::TextPagePdf();
         // The keyword and its newline are 10 characters, so start is the first digit of the
         // offset. This relies on the fixture ending that line with a bare newline.
         const size_t start = file.rfind("startxref\n") + 10;
         // Only the offset changes. The objects and the table itself stay whole, in front of a
         // pointer that leads nowhere.
         return file.substr(0, start) + "99999999\n%%EOF\n";
       }()},
  };
}

TEST(EngineRobustness, HostileFilesAreRefusedOrSurvived) {
  for (const HostileCase& hostile : HostileFiles()) {
    SCOPED_TRACE(hostile.name);
    std::printf("hostile: %s\n", hostile.name);
    // Flushed before the load so that the name of the case is already out if the process dies in
    // it.
    std::fflush(stdout);
    ScopedDocument document = LoadFromBytes(hostile.bytes);
    if (document) Exercise(document.get());
    // Closed before the good file is opened, so a fault while closing falls under this case's
    // name, and the check below meets an engine that is rid of the document.
    document.reset();
    ExpectEngineStillWorks();
  }
}

TEST(EngineRobustness, ManyDocumentsOpenedAndClosedDoNotUseUpTheEngine) {
  // About 8 MB a document: a leak of the engine's copy would pass its
  // memory limit well before the end.
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
      fixtures::StreamObject("0 0 0 rg 100 100 200 100 re f"),
      fixtures::StreamObject(std::string(8 << 20, 'z')),
  };
  // Object 5, the stream of 8388608 bytes, is referred to by nothing. It makes the file large
  // without adding anything to draw.
  const std::string big = fixtures::BuildPdf(objects);
  for (int round = 0; round < 300; ++round) {
    ScopedDocument document = LoadFromBytes(big);
    ASSERT_TRUE(document) << "round " << round << " error " << FPDF_GetLastError();
    // Loading the page makes each round use the document as well as open it. The page is declared
    // second and so closes first. Over 300 rounds about 2.4 GB passes through the engine.
    ScopedPage page(FPDF_LoadPage(document.get(), 0));
    ASSERT_TRUE(page) << "round " << round;
  }
  ExpectEngineStillWorks();
}

TEST(EngineRobustness, EngineWorksFromAnotherThreadOneAtATime) {
  ExpectEngineStillWorks();
  std::thread worker([] { ExpectEngineStillWorks(); });
  // Joining before the next check keeps the two threads from being in the engine together, which
  // PDFium does not support.
  worker.join();
  ExpectEngineStillWorks();
}

// A page tree 1000 levels deep: the engine walks it recursively. On a
// thread with a small stack the walk must end in a failure, not a stack
// overflow; the main thread (64 MB of stack) reads the page.
std::string DeepPageTree(int levels) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
  for (int i = 0; i < levels; ++i) {
    // With two levels the nodes are objects 2 and 3, the page is 4 and its content 5. In general
    // the page is object levels + 2, its parent levels + 1 and its content levels + 3.
    const int self = 2 + i;
    // The root node has no parent. Each node below it names the object just before its own.
    const std::string parent = i ? "/Parent " + std::to_string(self - 1) + " 0 R " : "";
    objects.push_back("<< /Type /Pages " + parent + "/Kids [" + std::to_string(self + 1) +
                      " 0 R] /Count 1 >>");
  }
  objects.push_back("<< /Type /Page /Parent " + std::to_string(levels + 1) +
                    " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(levels + 3) +
                    " 0 R >>");
  objects.push_back(fixtures::StreamObject("0 0 0 rg 100 100 200 100 re f"));
  return fixtures::BuildPdf(objects);
}

DWORD WINAPI LoadFirstPageOnThisThread(void* bytes) {
  // The argument is the caller's string, not a copy, so the caller has to keep it alive until this
  // function has returned.
  ScopedDocument document = LoadFromBytes(*static_cast<const std::string*>(bytes));
  if (!document) return 1;
  ScopedPage page(FPDF_LoadPage(document.get(), 0));
  // The result becomes the thread's exit code: 0 for a loaded page, 1 for a refused document, 2
  // for a refused page.
  return page ? 0 : 2;
}

TEST(EngineRobustness, DeepRecursionOnASmallStackFailsCleanly) {
  const std::string bytes = DeepPageTree(1000);
  for (SIZE_T stack : {64 * 1024, 256 * 1024}) {
    SCOPED_TRACE(std::to_string(stack / 1024) + " KB of stack");
    // The flag makes the size the limit of the stack. Without it the value sets only the memory
    // committed at the start, and the stack could still grow to the executable's default.
    HANDLE thread =
        CreateThread(nullptr, stack, LoadFirstPageOnThisThread, const_cast<std::string*>(&bytes),
                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_TRUE(thread);
    // Waits without a limit because the thread reads the local string. Leaving earlier would
    // destroy it while in use.
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    // Codes 0 and 2 both pass: a small stack may or may not be enough for the page, but the
    // document itself has to load.
    EXPECT_NE(code, 1u) << "the document did not load";
  }
  // The same function called directly runs on the test's own stack, where the page must load. This
  // shows that the file is valid and only the stack made the difference.
  EXPECT_EQ(LoadFirstPageOnThisThread(const_cast<std::string*>(&bytes)), 0u);
  ExpectEngineStillWorks();
}

// Runs the disabled test `name` of this program in a child process and
// returns its exit code; a child still running after timeout_ms is ended
// and STILL_ACTIVE returned.
DWORD RunChildTest(const std::string& name, DWORD timeout_ms) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The quotes keep a path with spaces in one piece. Without the second flag gtest would skip the
  // disabled test, and without the third it would catch a fault itself and report a failed test,
  // hiding the exception code.
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=" + Widen(name) +
                         L" --gtest_also_run_disabled_tests --gtest_catch_exceptions=0";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
  // constant.
  if (!CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return static_cast<DWORD>(-1);
  // Stays as it is unless the wait succeeds, which is how the caller tells a hang from an exit.
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the process is gone, so this gives it up to 10 seconds to
    // end.
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// A child whose fault reaches the unhandled-exception filter, as a crash
// reporter would see it, ends with the exception code as its exit code
// (and starts no debugger).
LONG WINAPI ExitWithExceptionCode(EXCEPTION_POINTERS* exception) {
  // Ends the process without running destructors or exit handlers, so nothing can replace the
  // code. For an access violation that code is 0xC0000005.
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}
void QuietCrashes() {
  // Suppresses the system's error dialogs, which would keep the child waiting for a click until
  // its time ran out.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(ExitWithExceptionCode);
}

// volatile keeps the compiler from dropping a store whose result nobody reads.
void Crash() { *static_cast<volatile int*>(nullptr) = 1; }

// The engine's fault handler turns faults inside engine memory into traps;
// a fault in the program's own code must still end the process, at once.
TEST(EngineChild, DISABLED_HostFaultOutsideTheEngine) {
  QuietCrashes();
  // Uses the engine first, so the fault happens in a process where engine code has already run.
  ExpectEngineStillWorks();
  Crash();
}

int CrashingWriteBlock(FPDF_FILEWRITE*, const void*, unsigned long) {
  // Faults while the engine's save is still on the call stack, unlike the other child, which
  // faults with no engine call in progress.
  Crash();
  return 1;
}

TEST(EngineChild, DISABLED_HostFaultInAWriterCallback) {
  QuietCrashes();
  ScopedDocument document = LoadFromBytes(fixtures::TextPagePdf());
  ASSERT_TRUE(document);
  FPDF_FILEWRITE writer{};
  writer.version = 1;
  writer.WriteBlock = CrashingWriteBlock;
  FPDF_SaveAsCopy(document.get(), &writer, 0);
  // Reached only if the fault was swallowed on the way. The child then ends without the exception
  // code, which the parent test reports.
  std::printf("the save returned after its writer faulted\n");
}

TEST(EngineFaults, HostFaultsEndTheProcess) {
  for (const char* name : {"EngineChild.DISABLED_HostFaultOutsideTheEngine",
                           "EngineChild.DISABLED_HostFaultInAWriterCallback"}) {
    SCOPED_TRACE(name);
    const DWORD code = RunChildTest(name, 60000);
    EXPECT_NE(code, STILL_ACTIVE) << "the child hung";
    // Checks for the exact code because a child that ends by itself, whether its test passed or
    // failed, would otherwise look like one that crashed.
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  }
}

// Forms that each draw the next one twice: a few hundred bytes whose page
// needs 2^depth form instances. The engine may refuse the page, but must
// go on working afterwards.
std::string FormFanOut(int depth) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /X 5 0 R "
      ">> >> /Contents 4 0 R >>",
      fixtures::StreamObject("/X Do"),
  };
  for (int i = 0; i < depth; ++i) {
    // The last form paints and draws no other, which ends the doubling. With a depth of 3 the page
    // draws one form, that one draws two and those draw four, seven instances in all.
    const bool last = i + 1 == depth;
    const std::string resources =
        last ? "" : "/Resources << /XObject << /X " + std::to_string(6 + i) + " 0 R >> >>";
    // Both draws name the same form. The first is at half size between q and Q, so the second
    // starts again from the unscaled state.
    objects.push_back(fixtures::StreamObject(
        last ? "0 0 1 rg 0 0 50 50 re f" : "q 0.5 0 0 0.5 0 0 cm /X Do Q /X Do",
        "/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + resources));
  }
  return fixtures::BuildPdf(objects);
}

TEST(EngineChild, DISABLED_FormFanOut) {
  // At a depth of 22 the last form alone is reached 2^21 times, 2097152, from only 26 objects.
  ScopedDocument document = LoadFromBytes(FormFanOut(22));
  if (document) Exercise(document.get());
  document.reset();
  ScopedDocument good = LoadFromBytes(fixtures::NumberedPagesPdf(1));
  EXPECT_TRUE(good) << "a good file no longer loads; error " << FPDF_GetLastError();
  // A failed load must still say why.
  ScopedDocument broken = LoadFromBytes("%PDF-1.7\ngarbage");
  EXPECT_FALSE(broken);
  EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_FORMAT));
  ExpectEngineStillWorks();
}

TEST(EngineRobustness, FormFanOutLeavesTheEngineUsable) {
  // Runs in a child so that a hang or a crash costs only that process. Either gives a code other
  // than 0. The name has to match the test exactly, since by default gtest also exits with 0 when
  // a filter selects nothing.
  EXPECT_EQ(RunChildTest("EngineChild.DISABLED_FormFanOut", 100000), 0u);
}

}  // namespace
}  // namespace enginetest
