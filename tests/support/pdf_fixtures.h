// Tiny hand-written PDF files for engine and document tests.
//
// BuildPdf writes the header, the numbered objects, an xref table with the
// real byte offsets and the trailer, so a fixture is only its object bodies.
// The ready-made fixtures below return complete files; the constants next
// to each one give the positions of what its pages draw, in PDF points.
#ifndef BRIMVALE_TESTS_SUPPORT_PDF_FIXTURES_H_
#define BRIMVALE_TESTS_SUPPORT_PDF_FIXTURES_H_

#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

// An axis-aligned box in PDF user space (y grows upwards).
struct PdfBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

// Builds a whole PDF file. objects[i] is the body of object i + 1 (without
// "obj"/"endobj"). The trailer names object root as /Root; trailer_extra is
// appended inside the trailer dictionary (for example "/Info 9 0 R").
std::string BuildPdf(const std::vector<std::string>& objects, int root = 1,
                     std::string_view trailer_extra = {});

// A stream object body: the dictionary with dict_entries and the right
// /Length, then the data between "stream" and "endstream".
std::string StreamObject(std::string_view data, std::string_view dict_entries = {});

// data wrapped as a zlib stream of stored (uncompressed) deflate blocks, so
// a fixture can carry /FlateDecode streams without a compressor.
std::string DeflateStored(std::string_view data);

// A PDF literal string "(...)" with backslash, parentheses and bytes
// outside printable ASCII escaped.
std::string PdfLiteral(std::string_view bytes);

// A PDF text string as UTF-16BE hex with a byte order mark: <FEFF...>.
std::string PdfUtf16(std::u16string_view text);

// Content-stream snippet showing WinAnsi text in font /F1 at a baseline.
std::string ShowText(std::string_view text, double x, double y, double size);

// The font dictionary fixtures use as /F1: Helvetica, WinAnsiEncoding.
std::string HelveticaFontObject();

// --- Ready-made fixtures -------------------------------------------------

// Size of every fixture page unless stated: US Letter.
inline constexpr double kPageWidth = 612;
inline constexpr double kPageHeight = 792;

// Known text: one page. Helvetica kTextSize pt, kTextLine1 with its baseline
// starting at (kTextX, kTextLine1Y), kTextLine2 at (kTextX, kTextLine2Y),
// and a black rectangle filled over kBlackBox. The two lines are built so
// that "hello" gives 3 hits plain, 2 matching case, 2 as a whole word and 1
// with both flags.
inline constexpr double kTextSize = 24;
inline constexpr double kTextX = 72;
inline constexpr double kTextLine1Y = 700;
inline constexpr double kTextLine2Y = 650;
inline constexpr std::u16string_view kTextLine1 = u"Hello World";
inline constexpr std::u16string_view kTextLine2 = u"hello helloworld";
inline constexpr PdfBox kBlackBox{100, 100, 300, 200};
std::string TextPagePdf();

// The same page with its content stream FlateDecode-compressed.
std::string CompressedTextPagePdf();

// A word broken at a line end: "informa-" at (kTextX, kTextLine1Y) and
// "tion" at (kTextX, kTextLine2Y), Helvetica kTextSize pt. The engine gives
// the hyphen as U+FFFE.
std::string HyphenatedLinesPdf();

// Links: three pages, each showing "Page N" at (kTextX, kTextLine1Y). Page 1
// has a link with /Dest to page 2 over kGoToLinkBox, a URI link to kLinkUri
// over kUriLinkBox, and a link whose GoTo action leads to page 3 over
// kActionLinkBox.
inline constexpr PdfBox kGoToLinkBox{100, 500, 300, 550};
inline constexpr PdfBox kUriLinkBox{100, 400, 300, 450};
inline constexpr PdfBox kActionLinkBox{100, 300, 300, 350};
inline constexpr std::string_view kLinkUri = "https://example.com/brimvale?page=2&x=1";
std::string LinksPdf();

// Outline: three pages as above and two top-level bookmarks: kBookmark1
// (PDFDocEncoding title) to page 2, which has one child kBookmarkChild to
// page 1, and kBookmark2 (UTF-16BE title with non-Latin characters) to
// page 3.
inline constexpr std::u16string_view kBookmark1 = u"Introduction";
inline constexpr std::u16string_view kBookmarkChild = u"Details";
inline constexpr std::u16string_view kBookmark2 = u"Grüße – 文書";
std::string OutlinePdf();

// Offset media box: the page's MediaBox is kOffsetMediaBox (612 x 792 pt
// whose origin is not 0,0). A black rectangle is filled over kOffsetBlackBox
// and "Offset" is shown at (kOffsetTextX, kOffsetTextY), all in user space.
inline constexpr PdfBox kOffsetMediaBox{100, 200, 712, 992};
inline constexpr PdfBox kOffsetBlackBox{200, 300, 300, 400};
inline constexpr double kOffsetTextX = 150;
inline constexpr double kOffsetTextY = 900;
inline constexpr std::u16string_view kOffsetText = u"Offset";
std::string OffsetMediaBoxPdf();

// Rotated page: the known-text page content with /Rotate 90.
std::string RotatedPagePdf();

// count pages, page k (1-based) showing "Page k" at (kTextX, kTextLine1Y).
std::string NumberedPagesPdf(int count);

// Annotated page: an empty page with one highlight annotation over
// kHighlightBox whose normal appearance fills that box with pure yellow.
inline constexpr PdfBox kHighlightBox{300, 400, 400, 450};
std::string AnnotatedPagePdf();

// Encrypted: the known-text page under the standard security handler
// (revision 3, 128-bit RC4), opened by kUserPassword with the permissions
// kEncryptedPermissions, or by kOwnerPassword.
inline constexpr std::string_view kUserPassword = "brim-user";
inline constexpr std::string_view kOwnerPassword = "brim-owner";
inline constexpr unsigned long kEncryptedPermissions = 0xFFFFF0D4;  // print, copy
std::string EncryptedTextPagePdf();

}  // namespace fixtures

#endif  // BRIMVALE_TESTS_SUPPORT_PDF_FIXTURES_H_
