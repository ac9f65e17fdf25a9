// The print engine against a scripted print target: the dialog's record,
// seeding, ranges, fitting, banding, failures and faults, and its log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "print/print_engine.h"
#include "print/print_log.h"
#include "print_fixture.h"
#include "support/engine_fault.h"
#include "support/pdf_fixtures.h"
#include "test_print_target.h"

namespace print_test {
namespace {

using Lines = std::vector<std::string>;

// One script object both steers the fake printer and records what the engine did with it. A test
// therefore sets fields, calls Print, and reads results from the same object. The engine's log is
// the second witness.
class PrintEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath_ = folder_.File(L"print-log.txt");
    // The log lies in this test's own folder, so Log() sees no lines from other tests.
    SetPrintLogPath(logPath_);
  }
  // Detaches the log while folder_ still exists, since TearDown runs before the fixture's members
  // are destroyed.
  void TearDown() override { SetPrintLogPath(L""); }

  // currentPage counts from zero, as the engine does, while the dialog counts from one. The
  // scripted target is in place only for this call, but script_ outlives it and can be read
  // afterwards.
  PrintEngineResult Print(FPDF_DOCUMENT document, int currentPage = 0) {
    ScopedTestPrintTarget target(script_);
    return RunPrintEngine(document, FPDF_GetPageCount(document), currentPage, nullptr,
                          L"Report.pdf");
  }
  // Prints document into a fresh log, with a fresh script that set changed.
  PrintEngineResult PrintWith(FPDF_DOCUMENT document, void (*set)(TestPrintScript&)) {
    // The old log has to go first, because tests look at the last lines and at the number of lines
    // of a single run.
    DeleteFileW(logPath_.c_str());
    script_ = TestPrintScript();
    set(script_);
    return Print(document);
  }
  Lines Log() const { return ReadLogLines(logPath_); }

  // The black box of each page printed on the memory surface.
  std::vector<BlackBox> PrintedBoxes() const {
    // There is one box for each printed page, in printing order. A page that came out without any
    // black still adds an all-zero box, so the number of boxes is right and the bounds show the
    // mistake.
    std::vector<BlackBox> boxes;
    for (const std::vector<DWORD>& page : script_.pagesPrinted)
      boxes.push_back(FindBlackBox(page.data(), script_.surfaceWidth, script_.surfaceHeight));
    return boxes;
  }

  brimvale_test::TempFolder folder_;
  std::wstring logPath_;
  // Holds settings and records alike, so loops assign a fresh script for each case to keep either
  // from carrying over.
  TestPrintScript script_;
};

TEST_F(PrintEngineTest, CancelledDialogPrintsNothingAndLogsEveryStep) {
  auto document = BlackPagesDocument({200, 300, 400}, {300, 300, 300});
  script_.action = PD_RESULT_CANCEL;
  // Cancelling is a normal end: the result is Done, not NotPrinted, and no job is ever started.
  EXPECT_EQ(Print(document.get(), 1), PrintEngineResult::Done);
  EXPECT_EQ(script_.startDocs, 0);
  EXPECT_EQ(Log(), (Lines{"PRINT engine: pages=3 curPage=1",
                          "  seed: no default printer; dialog uses its own",
                          "  calling PrintDlgEx (hDevMode seeded=no)...",
                          "  PrintDlgEx returned hr=0x00000000 action=0 flags=0x00040104",
                          "PRINT done: crashed=0"}));
  // The dialog's record: "Current page" offered, the current page in the
  // "Pages" box, one copy, the general page.
  const PRINTDLGEXW& seen = script_.seen;
  EXPECT_EQ(seen.lStructSize, sizeof(PRINTDLGEXW));
  // The same value as in the "returned" log line above, so the cancelled dialog left the flags as
  // they were given.
  EXPECT_EQ(seen.Flags, 0x40104u);
  EXPECT_EQ(seen.nPageRanges, 1u);
  EXPECT_EQ(seen.nMaxPageRanges, 1u);
  // Zero-based page 1 is shown as page 2, and from equals to, so the box suggests a single page.
  // The limits below run from 1 to the page count, 3.
  EXPECT_EQ(script_.seenRange.nFromPage, 2u);
  EXPECT_EQ(script_.seenRange.nToPage, 2u);
  EXPECT_EQ(seen.nMinPage, 1u);
  EXPECT_EQ(seen.nMaxPage, 3u);
  EXPECT_EQ(seen.nCopies, 1u);
  EXPECT_EQ(seen.nStartPage, START_PAGE_GENERAL);
  EXPECT_EQ(seen.nPropertyPages, 0u);
}

// The engine leaves before it writes its "PRINT engine:" line, which is why the log is empty here,
// while a cancelled dialog logs every step.
TEST_F(PrintEngineTest, NullDocumentReturnsAtOnce) {
  EXPECT_EQ(Print(nullptr), PrintEngineResult::Done);
  EXPECT_FALSE(script_.dialogShown);
  EXPECT_TRUE(Log().empty());
}

// Runs through the ways of preparing the dialog from the default printer. Each case cancels the
// dialog, so nothing is printed, and each expects Done: a seed that could not be made does not
// keep the dialog from opening.
TEST_F(PrintEngineTest, DefaultPrinterSeedsTheDialog) {
  struct Case {
    const char* name;
    void (*set)(TestPrintScript&);
    // Whether the dialog was handed a DEVMODE; it also decides between "yes" and "no" in the
    // expected "calling" line.
    bool seeded;
    Lines lines;  // after "PRINT engine: ..." up to "calling PrintDlgEx"
  };
  // The offline case sets two status bits, 0x80 | 0x2 = 0x82, so the engine has to test the
  // offline bit and not compare the whole value. When opening fails there is no status line at
  // all. The last case gets past the size query and fails only when the DEVMODE is to be filled.
  const Case cases[] = {
      {"driver remembers 3 copies",
       [](TestPrintScript&) {},
       true,
       {"  default printer \"Test Printer\" status=0x00000000",
        "  seed: ok, driver dmCopies=3 -> forced 1"}},
      {"driver names no copies",
       [](TestPrintScript& s) { s.driverCopies = -1; },
       true,
       {"  default printer \"Test Printer\" status=0x00000000",
        "  seed: ok, driver dmCopies=-1 -> forced 1"}},
      {"offline",
       [](TestPrintScript& s) { s.status = 0x80 | 0x2; },
       false,
       {"  default printer \"Test Printer\" status=0x00000082 [OFFLINE]",
        "  seed: skipped (printer offline)"}},
      {"open fails",
       [](TestPrintScript& s) { s.openFails = true; },
       false,
       {"  seed: OpenPrinter failed for \"Test Printer\" (err=1801)"}},
      {"no device mode size",
       [](TestPrintScript& s) { s.devModeSize = 0; },
       false,
       {"  default printer \"Test Printer\" status=0x00000000", "  seed: DocProps size<=0"}},
      {"driver refuses",
       [](TestPrintScript& s) { s.fillResult = -1; },
       false,
       {"  default printer \"Test Printer\" status=0x00000000",
        "  seed: DocProps(DM_OUT_BUFFER) != IDOK; dialog uses driver DEVMODE (copies NOT "
        "forced)"}},
  };
  auto document = BlackPagesDocument({200}, {300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(logPath_.c_str());
    script_ = TestPrintScript();
    script_.hasDefault = true;
    script_.action = PD_RESULT_CANCEL;
    // Applied last, so that a case can override the default printer and the other settings made
    // above.
    c.set(script_);
    EXPECT_EQ(Print(document.get()), PrintEngineResult::Done);
    EXPECT_EQ(script_.seenDevMode, c.seeded);
    Lines log = Log();
    // rfind with position 0 matches only at the start of the line, which makes it a prefix test.
    auto calling = std::find_if(log.begin(), log.end(), [](const std::string& line) {
      return line.rfind("  calling PrintDlgEx", 0) == 0;
    });
    ASSERT_NE(calling, log.end());
    // Leaves out the first line, "PRINT engine: ...", and stops before the "calling" line, so the
    // comparison covers the seeding steps alone and fails on an extra line as well as on a missing
    // one.
    EXPECT_EQ(Lines(log.begin() + 1, calling), c.lines);
    EXPECT_EQ(*calling, std::string("  calling PrintDlgEx (hDevMode seeded=") +
                            (c.seeded ? "yes" : "no") + ")...");
    if (c.seeded) {
      // One copy whatever the driver remembers: both 3 and -1 must arrive in the dialog as 1.
      EXPECT_EQ(script_.seededCopies, 1);
      // The line directly after "calling" reports that PrintDlgEx returned; the DEVMODE line
      // follows it.
      EXPECT_EQ(*(calling + 2), "  dialog DEVMODE dmCopies=1 (pd.nCopies=1)");
    }
    // With a failed open there is no printer handle to close. Every other case opened the printer,
    // and must close it even where seeding stopped halfway.
    if (!script_.openFails) {
      EXPECT_TRUE(script_.printerClosed);
    }
  }
}

TEST_F(PrintEngineTest, ChosenPagesArePrinted) {
  // Page widths 200, 300 and 400 points on 300: each prints its own width.
  struct Case {
    // from and to are one-based, as typed into the dialog; current and pages are zero-based.
    DWORD choice, from, to;
    int current;
    std::vector<int> pages;
  };
  // Choice 0 prints the whole document and ignores the range, as does PD_CURRENTPAGE with its
  // 1..3. Ranges are brought into the document: 5..9 of three pages prints the last page, index 2,
  // and the reversed 3..1 prints only page 3, also index 2.
  const Case cases[] = {
      {0, 1, 1, 1, {0, 1, 2}},     {PD_CURRENTPAGE, 1, 3, 1, {1}}, {PD_PAGENUMS, 2, 3, 0, {1, 2}},
      {PD_PAGENUMS, 5, 9, 0, {2}}, {PD_PAGENUMS, 3, 1, 0, {2}},
  };
  const std::vector<double> widths = {200, 300, 400};
  auto document = BlackPagesDocument(widths, {300, 300, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.choice << " " << c.from << ".." << c.to);
    script_ = TestPrintScript();
    script_.choice = c.choice;
    script_.rangeFrom = c.from;
    script_.rangeTo = c.to;
    EXPECT_EQ(Print(document.get(), c.current), PrintEngineResult::Done);
    EXPECT_EQ(script_.documentName, L"Report.pdf");
    // However many pages were chosen, they go out in one job.
    EXPECT_EQ(script_.endDocs, 1);
    std::vector<BlackBox> boxes = PrintedBoxes();
    // Has to stop the test on a mismatch, because the loop below uses the same index for boxes and
    // c.pages.
    ASSERT_EQ(boxes.size(), c.pages.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      PagePlacement expected;
      // The expected place comes from the program's own fitting function, so this loop checks
      // which page was printed and where the engine put it. The fitting arithmetic itself is
      // checked by the landscape test.
      ASSERT_TRUE(FitPageToPrintableArea(script_.surfaceWidth, script_.surfaceHeight,
                                         widths[c.pages[i]], 300, &expected));
      EXPECT_EQ(boxes[i].left, expected.x);
      EXPECT_EQ(boxes[i].top, expected.y);
      EXPECT_EQ(boxes[i].width(), expected.width);
      EXPECT_EQ(boxes[i].height(), expected.height);
    }
  }
}

TEST_F(PrintEngineTest, LandscapePageIsFittedByWidthAndCentred) {
  auto document = BlackPagesDocument({792}, {612});
  EXPECT_EQ(Print(document.get()), PrintEngineResult::Done);
  std::vector<BlackBox> boxes = PrintedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const int w = script_.surfaceWidth, h = script_.surfaceHeight;
  // The arithmetic is repeated here without the program's helper. The smaller ratio wins, so that
  // both sides fit, and sizes are truncated. On a 600 x 800 surface, for example, s = 600 / 792,
  // dh = 463 and the top is (800 - 463) / 2 = 168.
  const double s = std::min(w / 792.0, h / 612.0);
  const int dw = static_cast<int>(s * 792), dh = static_cast<int>(s * 612);
  EXPECT_EQ(boxes[0].left, (w - dw) / 2);
  EXPECT_EQ(boxes[0].top, (h - dh) / 2);
  EXPECT_EQ(boxes[0].width(), dw);
  EXPECT_EQ(boxes[0].height(), dh);
}

TEST_F(PrintEngineTest, FailedJobCallsAreReportedAsNotPrinted) {
  struct Case {
    const char* name;
    void (*set)(TestPrintScript&);
    std::string line;
    // An abort is due only between a successful StartDoc and EndDoc: a refused StartDoc leaves no
    // job to abort, and a failed EndDoc is not followed by one. endDocs is 0 even in the EndDoc
    // case, so it counts only ends that succeeded.
    int endDocs, aborts;
  };
  const Case cases[] = {
      {"StartDoc", [](TestPrintScript& s) { s.failStartDoc = true; },
       "  StartDoc failed (err=5); nothing printed", 0, 0},
      {"StartPage", [](TestPrintScript& s) { s.failStartPageAt = 2; },
       "  StartPage failed on page 2", 0, 1},
      {"EndPage", [](TestPrintScript& s) { s.failEndPageAt = 1; }, "  EndPage failed on page 1", 0,
       1},
      {"EndDoc", [](TestPrintScript& s) { s.failEndDoc = true; }, "  EndDoc failed", 0, 0},
  };
  auto document = BlackPagesDocument({200, 300, 400}, {300, 300, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintWith(document.get(), c.set), PrintEngineResult::NotPrinted);
    EXPECT_EQ(script_.endDocs, c.endDocs);
    EXPECT_EQ(script_.aborts, c.aborts);
    Lines log = Log();
    // Searched for anywhere in the log, since the number of lines after it differs between the
    // cases.
    EXPECT_TRUE(HasLineStartingWith(log, c.line));
    // A refused call is an ordinary failure; crashed=1 is kept for structured exceptions.
    EXPECT_EQ(log.back(), "PRINT done: crashed=0");
  }
}

TEST_F(PrintEngineTest, FaultInTheDriverAbortsTheJob) {
  auto document = BlackPagesDocument({200, 300}, {300, 300});
  // Writes through a null pointer to raise a real access violation inside the EndPage call;
  // volatile keeps the compiler from dropping the write.
  script_.duringEndPage = [](int) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  };
  EXPECT_EQ(Print(document.get()), PrintEngineResult::Faulted);
  // The fault strikes while a page is open in a started job, so the engine must still abort the
  // job after catching the exception.
  EXPECT_EQ(script_.aborts, 1);
  EXPECT_EQ(script_.endDocs, 0);
  Lines log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "  *** SEH caught structured exception code=0xC0000005 ***");
  EXPECT_EQ(log.back(), "PRINT done: crashed=1");
}

TEST_F(PrintEngineTest, FaultInTheDialogIsCaught) {
  auto document = BlackPagesDocument({200}, {300});
  script_.duringDialog = [](PRINTDLGEXW*) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  };
  EXPECT_EQ(Print(document.get()), PrintEngineResult::Faulted);
  // Here the fault comes before any job exists, so there is nothing to abort, yet the closing log
  // line must still be written.
  EXPECT_EQ(script_.startDocs, 0);
  EXPECT_EQ(Log().back(), "PRINT done: crashed=1");
}

// Unlike a cancel, which gives Done, both cases leave the user without the printout asked for and
// must give NotPrinted. In the second one the dialog succeeds but supplies no device context to
// draw on.
TEST_F(PrintEngineTest, AFailedDialogIsNotPrinted) {
  struct Case {
    const char* name;
    void (*set)(TestPrintScript&);
    std::string line;
  };
  const Case cases[] = {
      {"the dialog fails", [](TestPrintScript& s) { s.dialogResult = E_FAIL; },
       "  print dialog failed; nothing printed"},
      {"print without a context", [](TestPrintScript& s) { s.giveDc = false; },
       "  print dialog gave no printer context; nothing printed"},
  };
  auto document = BlackPagesDocument({200}, {300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintWith(document.get(), c.set), PrintEngineResult::NotPrinted);
    EXPECT_TRUE(script_.dialogShown);
    EXPECT_EQ(script_.startDocs, 0);
    Lines log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], c.line);
    EXPECT_EQ(log.back(), "PRINT done: crashed=0");
  }
}

TEST_F(PrintEngineTest, AnEngineFaultWhileRenderingAbortsTheJob) {
  brimvale_test::UniqueDocument document = brimvale_test::LoadPdf(brimvale_test::RenderFaultPdf());
  ASSERT_TRUE(document);
  // Armed only after the document has loaded, so that the fault comes up during rendering.
  brimvale_test::ScopedFaultingFontInfo faulting;
  // The engine's counter runs on for the whole process, so only its increase by one says something
  // about this print.
  const unsigned long faults = FPDF_GetFaultCount();
  // The engine catches this fault itself and reports it, so the result is NotPrinted with
  // crashed=0, in contrast to Faulted for an exception in the driver or dialog.
  EXPECT_EQ(Print(document.get()), PrintEngineResult::NotPrinted);
  EXPECT_EQ(FPDF_GetFaultCount(), faults + 1);
  // The page had already been started when rendering failed, which is why the job has to be
  // aborted and not just left out.
  EXPECT_EQ(script_.startPages, 1);
  EXPECT_EQ(script_.aborts, 1);
  EXPECT_EQ(script_.endDocs, 0);
  Lines log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], "  page 1: the engine faulted while rendering");
  EXPECT_EQ(log[log.size() - 2], "  print job aborted");
  EXPECT_EQ(log.back(), "PRINT done: crashed=0");
}

// Seeding is tried first and only then is the lack of any printer noticed, so the log has the seed
// line but no "calling PrintDlgEx" line. The separate result NoPrinter lets the user be told
// something more useful than a general failure.
TEST_F(PrintEngineTest, WithoutPrinterNoDialogIsShown) {
  auto document = BlackPagesDocument({200}, {300});
  script_.anyPrinter = false;
  EXPECT_EQ(Print(document.get()), PrintEngineResult::NoPrinter);
  EXPECT_FALSE(script_.dialogShown);
  EXPECT_EQ(Log(), (Lines{"PRINT engine: pages=1 curPage=0",
                          "  seed: no default printer; dialog uses its own",
                          "  no printer is installed; nothing printed", "PRINT done: crashed=0"}));
}

// The destination rectangle of each band image of a metafile, in order.
int CALLBACK CollectBandRects(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM rects) {
  // Returning 1 continues the enumeration; 0 would end it at the first record that is not an
  // image.
  if (record->iType != EMR_STRETCHDIBITS) return 1;
  const auto* band = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
  reinterpret_cast<std::vector<RECT>*>(rects)->push_back(
      RECT{band->xDest, band->yDest, band->xDest + band->cxDest, band->yDest + band->cyDest});
  return 1;
}

// Copies each band image of a metafile, 1:1, into a canvas.
struct BandCanvas {
  // Top-down rows of width pixels without padding; the vector belongs to the caller.
  std::vector<DWORD>* pixels;
  int width, height;
};

int CALLBACK DrawBand(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM context) {
  if (record->iType != EMR_STRETCHDIBITS) return 1;
  auto& canvas = *reinterpret_cast<BandCanvas*>(context);
  const auto* band = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
  const auto* base = reinterpret_cast<const unsigned char*>(record);
  // Both offsets in the record count from the record's own start, not from the end of its fixed
  // part.
  const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(base + band->offBmiSrc);
  const auto* bits = reinterpret_cast<const DWORD*>(base + band->offBitsSrc);
  EXPECT_EQ(info->biBitCount, 32);
  // The loop below copies pixel for pixel and could not reproduce a stretched band, so source and
  // destination must be the same size.
  EXPECT_EQ(band->cxDest, band->cxSrc);
  EXPECT_EQ(band->cyDest, band->cySrc);
  const int rows = std::abs(info->biHeight);
  for (int i = 0; i < band->cySrc; ++i) {
    // A bottom-up image counts its source rectangle from the bottom.
    int row = info->biHeight < 0 ? band->ySrc + i : rows - band->ySrc - band->cySrc + i;
    int y = band->yDest + i;
    // Rows outside the image or the canvas are skipped, which keeps both indexes in range.
    if (row < 0 || row >= rows || y < 0 || y >= canvas.height) continue;
    for (int x = 0; x < band->cxSrc; ++x) {
      int dx = band->xDest + x;
      if (dx >= 0 && dx < canvas.width)
        (*canvas.pixels)[static_cast<size_t>(y) * canvas.width + dx] =
            bits[static_cast<size_t>(row) * info->biWidth + band->xSrc + x];
    }
  }
  return 1;
}

TEST_F(PrintEngineTest, BandsOnAMetafileMatchTheEnginesOwnRender) {
  // FPDF_LoadMemDocument reads from this buffer for as long as the document is open. Being
  // declared first, the string is destroyed after the document.
  const std::string bytes = fixtures::TextPagePdf();
  brimvale_test::UniqueDocument document(
      FPDF_LoadMemDocument(bytes.data(), static_cast<int>(bytes.size()), nullptr));
  ASSERT_TRUE(document);
  FPDF_PAGE page = FPDF_LoadPage(document.get(), 0);
  ASSERT_NE(page, nullptr);
  // The offset is not zero, so a band drawn without it would show up in the comparison.
  const PagePlacement placement{30, 20, 306, 396};
  const int rows = 37;  // not a divisor of the height: the last band is shorter

  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(recorder, nullptr);
  // The last argument is a limit in bytes for one band: 37 rows * 306 pixels * 4 bytes = 45288,
  // which is exactly 37 rows.
  ASSERT_TRUE(RenderPageToDc(recorder, page, placement, static_cast<size_t>(rows) * 306 * 4));
  // The records can be enumerated only once the recording has been closed, which also ends the
  // recorder DC.
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  ASSERT_NE(metafile, nullptr);
  std::vector<RECT> bands;
  EnumEnhMetaFile(nullptr, metafile, CollectBandRects, &bands, nullptr);
  // Rounds up: (396 + 36) / 37 = 11, that is ten bands of 37 rows and one of the remaining 26.
  EXPECT_EQ(bands.size(), static_cast<size_t>((396 + rows - 1) / rows));

  // The bands put together as the printer gets them hold the engine's
  // picture of the page at the placement. (Played back through GDI the
  // metafile is scaled from its frame in hundredths of millimetres, which
  // moves rows by one.)
  const int width = 400, height = 450;
  // Starts out white, so a band that is missing leaves white where the page has content. The
  // placement ends at 336 x 416 and so lies wholly inside 400 x 450.
  std::vector<DWORD> canvas(static_cast<size_t>(width) * height, 0x00FFFFFF);
  BandCanvas target{&canvas, width, height};
  EnumEnhMetaFile(nullptr, metafile, DrawBand, &target, nullptr);
  const DWORD* played = canvas.data();

  // Rendered in one piece, so rows lost, doubled or shifted at a band's edge differ from it. The
  // bitmap has no alpha channel; its fourth byte carries no meaning and is not compared.
  FPDF_BITMAP reference = FPDFBitmap_Create(placement.width, placement.height, 0);
  FPDFBitmap_FillRect(reference, 0, 0, placement.width, placement.height, 0xFFFFFFFF);
  FPDF_RenderPageBitmap(reference, page, 0, 0, placement.width, placement.height, 0,
                        FPDF_ANNOT | FPDF_PRINTING);
  const auto* expected = static_cast<const unsigned char*>(FPDFBitmap_GetBuffer(reference));
  const int stride = FPDFBitmap_GetStride(reference);
  int different = 0, dark = 0;
  for (int y = 0; y < placement.height; ++y)
    for (int x = 0; x < placement.width; ++x) {
      // The engine stores blue, green, red in that order, which matches the low three bytes of the
      // DWORD from the canvas. Rows are found through the stride, which may be larger than width *
      // 4.
      const unsigned char* e = expected + static_cast<size_t>(y) * stride + x * 4;
      DWORD p = played[static_cast<size_t>(y + placement.y) * width + x + placement.x];
      int db = std::abs(static_cast<int>(p & 0xFF) - e[0]);
      int dg = std::abs(static_cast<int>((p >> 8) & 0xFF) - e[1]);
      int dr = std::abs(static_cast<int>((p >> 16) & 0xFF) - e[2]);
      if (std::max({db, dg, dr}) > 2) ++different;
      // Counted in the reference, so that two blank pictures cannot pass as a match.
      if (e[0] < 64) ++dark;
    }
  EXPECT_EQ(different, 0);
  EXPECT_GT(dark, 1000);  // the page's black box and text are there
  FPDFBitmap_Destroy(reference);
  DeleteEnhMetaFile(metafile);
  FPDF_ClosePage(page);
}

TEST_F(PrintEngineTest, WholeJobOnAMetafileTarget) {
  auto document = BlackPagesDocument({200}, {300});
  // Gives the engine a metafile to print on in place of the memory surface, so the bands can be
  // examined as records.
  script_.emf = true;
  EXPECT_EQ(Print(document.get()), PrintEngineResult::Done);
  ASSERT_NE(script_.metafile, nullptr);
  // The metafile's device is the screen: the page is fitted into it and
  // printed in bands of at most kPrintBandBytes, which lie one under the
  // other and cover the placement exactly.
  ENHMETAHEADER header = {};
  ASSERT_GT(GetEnhMetaFileHeader(script_.metafile, sizeof(header), &header), 0u);
  PagePlacement placement;
  ASSERT_TRUE(
      FitPageToPrintableArea(header.szlDevice.cx, header.szlDevice.cy, 200, 300, &placement));
  const size_t rowBytes = static_cast<size_t>(placement.width) * 4;
  // At least one row, even if a single row were over the limit, and no more than the whole page.
  const int rows = static_cast<int>(
      std::clamp<size_t>(kPrintBandBytes / rowBytes, 1, static_cast<size_t>(placement.height)));
  std::vector<RECT> rects;
  EnumEnhMetaFile(nullptr, script_.metafile, CollectBandRects, &rects, nullptr);
  ASSERT_EQ(rects.size(), static_cast<size_t>((placement.height + rows - 1) / rows));
  // Carries the bottom edge of the previous band. A gap, an overlap or bands out of order make the
  // next rect.top differ.
  int top = placement.y;
  for (const RECT& rect : rects) {
    EXPECT_EQ(rect.left, placement.x);
    EXPECT_EQ(rect.right, placement.x + placement.width);
    EXPECT_EQ(rect.top, top);
    top = rect.bottom;
  }
  EXPECT_EQ(top, placement.y + placement.height);
  // Half the page at the same size takes as many bands of half the rows.
  std::vector<RECT> halves;
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(recorder, nullptr);
  FPDF_PAGE page = FPDF_LoadPage(document.get(), 0);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(
      RenderPageToDc(recorder, page, placement, static_cast<size_t>((rows + 1) / 2) * rowBytes));
  FPDF_ClosePage(page);
  HENHMETAFILE halved = CloseEnhMetaFile(recorder);
  ASSERT_NE(halved, nullptr);
  EnumEnhMetaFile(nullptr, halved, CollectBandRects, &halves, nullptr);
  DeleteEnhMetaFile(halved);
  // Rounded up, so it stays at least 1. With 37 rows, for instance, it is 19, and a height of 396
  // would then take (396 + 18) / 19 = 21 bands.
  const int halfRows = (rows + 1) / 2;
  EXPECT_EQ(halves.size(), static_cast<size_t>((placement.height + halfRows - 1) / halfRows));
  ASSERT_FALSE(halves.empty());
  EXPECT_EQ(halves.front().top, placement.y);
  EXPECT_EQ(halves.back().bottom, placement.y + placement.height);
}

}  // namespace
}  // namespace print_test
