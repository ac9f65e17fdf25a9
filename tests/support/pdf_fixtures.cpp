/*
 * Produces complete PDF files in memory as strings, without a PDF library. A fixture gathers
 * object bodies in a list and BuildPdf joins them, so an object's number is its place in the list
 * plus one. References such as "5 0 R" are counted by hand or with small formulas, and inserting
 * or reordering a body means renumbering what points at it. Content passes from ShowText and
 * FillBox through StreamObject, which measures it, so compression or encryption must come before
 * that step. The functions keep no mutable state between calls.
 */
#include "support/pdf_fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace fixtures {
namespace {

// %g drops trailing zeros (612.0 gives "612") and keeps six significant digits. From 1e6 on it
// switches to an exponent, which PDF syntax does not have, so coordinates must stay below that.
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Order is left, bottom, right, top, as a PDF rectangle expects: kBlackBox gives "[100 100 300
// 200]".
std::string BoxArray(const PdfBox& box) {
  return "[" + Number(box.left) + " " + Number(box.bottom) + " " + Number(box.right) + " " +
         Number(box.top) + "]";
}

// The re operator takes a corner and a size, not two corners, hence the subtractions: kBlackBox
// becomes "100 100 200 100 re f". The rg colour stays set for whatever follows in the same content
// stream.
std::string FillBox(const PdfBox& box, std::string_view rgb) {
  return std::string(rgb) + " rg " + Number(box.left) + " " + Number(box.bottom) + " " +
         Number(box.right - box.left) + " " + Number(box.top - box.bottom) + " re f\n";
}

// The generation is always 0, matching the "0 obj" that BuildPdf writes.
std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

// The box comes last, and the text sets no colour of its own, so it is painted in the default
// black.
std::string TextPageContent() {
  return ShowText("Hello World", kTextX, kTextLine1Y, kTextSize) +
         ShowText("hello helloworld", kTextX, kTextLine2Y, kTextSize) + FillBox(kBlackBox, "0 0 0");
}

// Catalog 1, pages 2, font 3, then page k at 4 + 2k and its content at
// 5 + 2k. page_extra goes into every page dictionary.
std::vector<std::string> NumberedPageObjects(int count, std::string_view catalog_extra = {}) {
  // The list ends with 3 + 2 * count objects, so a caller that appends more starts at 4 + 2 *
  // count: object 10 for three pages. catalog_extra goes into the catalog alone.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R " + std::string(catalog_extra) + ">>");
  std::string kids;
  for (int k = 0; k < count; ++k) kids += Ref(4 + 2 * k) + " ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  objects.push_back(HelveticaFontObject());
  for (int k = 0; k < count; ++k) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
        "/Font << /F1 3 0 R >> >> /Contents " +
        Ref(5 + 2 * k) + " >>");
    objects.push_back(
        StreamObject(ShowText("Page " + std::to_string(k + 1), kTextX, kTextLine1Y, kTextSize)));
  }
  return objects;
}

// Takes a zero-based page index and gives an object number; subtract 1 more to index the object
// list. It must agree with the numbering in NumberedPageObjects.
int PageObject(int page_index) { return 4 + 2 * page_index; }

// One page whose dictionary carries page_entries and whose content is
// content_object's body.
std::string SinglePagePdf(std::string_view page_entries, const std::string& content_object) {
  // The literal references depend on this order: font is object 4, content is object 5.
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R " + std::string(page_entries) +
          " /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
      HelveticaFontObject(),
      content_object,
  });
}

// Reducing after each byte keeps both sums below 65521, so they fit the two 16-bit halves of the
// result. Empty data gives 1; "a" (97) gives a = b = 98, that is 0x00620062. Bytes are read as
// unsigned, since a negative char would spoil the sums.
uint32_t Adler32(std::string_view data) {
  uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// MD5 (RFC 1321), enough for the standard security handler.
std::string Md5(std::string_view message) {
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
      0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
      0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
      0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
      0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
      0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
      0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
      0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
      0xeb86d391};
  static const int shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  std::string data(message);
  // The length is taken before padding, because the trailer must state the size of the message
  // alone. A 26-byte message grows to 27 with the 0x80 byte, to 56 with zeros and to 64 with the
  // length, one block. A 56-byte message no longer fits and takes two blocks.
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  data += static_cast<char>(0x80);
  while (data.size() % 64 != 56) data += '\0';
  for (int i = 0; i < 8; ++i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (size_t block = 0; block < data.size(); block += 64) {
    uint32_t w[16];
    // Words are assembled low byte first. The cast to unsigned char stops a byte of 0x80 or more
    // from being sign-extended into the higher bits.
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      for (int j = 0; j < 4; ++j)
        w[i] |= static_cast<uint32_t>(static_cast<unsigned char>(data[block + i * 4 + j]))
                << (8 * j);
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    // Each group of 16 steps has its own mixing function and visits the 16 words in a different
    // order: step 16 reads word 1, step 17 word 6, step 32 word 5.
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d), g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d, g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d), g = (7 * i) % 16;
      }
      // sum needs the old a, so it is computed before the variables move along. The rotation
      // counts run from 4 to 23, so neither shift below reaches 0 or 32.
      const uint32_t sum = a + f + k[i] + w[g];
      a = d, d = c, c = b;
      b = b + ((sum << shift[i]) | (sum >> (32 - shift[i])));
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
  }
  std::string digest;
  // The digest is 16 raw bytes, low byte of each word first. It may contain zero bytes, so it must
  // be handled by length and not as a C string.
  for (uint32_t word : h)
    for (int j = 0; j < 4; ++j) digest += static_cast<char>((word >> (8 * j)) & 0xFF);
  return digest;
}

// The same call encrypts and decrypts, and the output is as long as the input. The key must not be
// empty, as its size is used as a divisor; the callers here pass 16-byte MD5 digests.
std::string Rc4(std::string_view key, std::string_view data) {
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
    std::swap(s[i], s[j]);
  }
  std::string out(data);
  // i, j and s carry on from byte to byte, so the data has to go through in one call; a second
  // call would start the key stream afresh.
  for (size_t n = 0, i = 0, j = 0; n < out.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xFF]);
  }
  return out;
}

// The result is always 32 bytes: a longer password is cut, a shorter one is filled from the start
// of kPadding. The 9 characters of kUserPassword are followed by the first 23 padding bytes.
std::string PadPassword(std::string_view password) {
  static const unsigned char kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41,
                                             0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                                             0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80,
                                             0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
  std::string padded(password.substr(0, 32));
  padded.append(reinterpret_cast<const char*>(kPadding), 32 - padded.size());
  return padded;
}

// RC4 with key, then 19 more passes with the key's bytes xor-ed with 1..19.
std::string Rc4TwentyPasses(const std::string& key, std::string data) {
  for (int pass = 0; pass < 20; ++pass) {
    std::string round_key = key;
    // Pass 0 leaves the key as it is, so the plain pass and the 19 altered ones share one loop.
    // Each pass starts from key again, so the changes do not pile up.
    for (char& c : round_key) c = static_cast<char>(c ^ pass);
    data = Rc4(round_key, data);
  }
  return data;
}

// Hex form lets arbitrary bytes, parentheses and zeros included, stand in a dictionary without
// escaping.
std::string Hex(std::string_view bytes) {
  std::string out = "<";
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c);
    out += hex;
  }
  return out + ">";
}

}  // namespace

std::string BuildPdf(const std::vector<std::string>& objects, int root,
                     std::string_view trailer_extra) {
  // The comment line of bytes above 0x7F follows the PDF custom of marking a file as binary.
  std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // header is 15 bytes long, which puts object 1 at offset 15.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  // Object 0 is the head of the free list and has an entry too, hence size() + 1 here and in
  // /Size.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[32];
    // An xref entry must be exactly 20 bytes, because readers may seek by entry number; the space
    // before the newline makes up the count.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    file += entry;
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + Ref(root) + " " +
          std::string(trailer_extra) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

std::string StreamObject(std::string_view data, std::string_view dict_entries) {
  std::string body = "<< ";
  if (!dict_entries.empty()) body += std::string(dict_entries) + " ";
  // /Length counts the data alone, without the newline added before "endstream".
  body += "/Length " + std::to_string(data.size()) + " >>\nstream\n";
  body += data;
  body += "\nendstream";
  return body;
}

std::string DeflateStored(std::string_view data) {
  std::string out = "\x78\x01";
  size_t pos = 0;
  // The body runs at least once, so empty data still yields a final block, which the format
  // requires.
  do {
    // A stored block holds its length in 16 bits, so 70000 bytes split into blocks of 65535 and
    // 4465.
    const size_t length = std::min<size_t>(data.size() - pos, 65535);
    const bool last = pos + length == data.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    // The length is followed by its complement, both low byte first: 5 is written as 05 00 FA FF.
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out += data.substr(pos, length);
    pos += length;
  } while (pos < data.size());
  // The checksum covers the original data, not the block headers, and unlike the lengths goes out
  // high byte first.
  const uint32_t adler = Adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((adler >> shift) & 0xFF);
  return out;
}

std::string PdfLiteral(std::string_view bytes) {
  std::string out = "(";
  for (unsigned char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      // Three octal digits are always written, so a digit that follows in the text cannot be read
      // as part of the escape: a newline before "1" becomes "\0121".
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

// Code units are written as they come, so a character outside the basic plane appears as its two
// surrogates.
std::string PdfUtf16(std::u16string_view text) {
  std::string out = "<FEFF";
  for (char16_t unit : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(unit));
    out += hex;
  }
  return out + ">";
}

// BT resets the text position, which makes x and y absolute page coordinates for each call,
// whatever was shown before. The page must define /F1 in its resources.
std::string ShowText(std::string_view text, double x, double y, double size) {
  return "BT /F1 " + Number(size) + " Tf " + Number(x) + " " + Number(y) + " Td " +
         PdfLiteral(text) + " Tj ET\n";
}

// Helvetica is one of the standard 14 PDF fonts, so the dictionary can do without widths, a
// descriptor or an embedded font file.
std::string HelveticaFontObject() {
  return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
}

std::string TextPagePdf() {
  return SinglePagePdf("/MediaBox [0 0 612 792]", StreamObject(TextPageContent()));
}

std::string CompressedTextPagePdf() {
  // The data is wrapped first and measured afterwards, so /Length is the size of the zlib stream
  // and not of the plain content.
  return SinglePagePdf("/MediaBox [0 0 612 792]",
                       StreamObject(DeflateStored(TextPageContent()), "/Filter /FlateDecode"));
}

std::string HyphenatedLinesPdf() {
  return SinglePagePdf("/MediaBox [0 0 612 792]",
                       StreamObject(ShowText("informa-", kTextX, kTextLine1Y, kTextSize) +
                                    ShowText("tion", kTextX, kTextLine2Y, kTextSize)));
}

std::string LinksPdf() {
  std::vector<std::string> objects = NumberedPageObjects(3);
  // Three pages take objects 1 to 9, so the links become 10, 11 and 12.
  const int first_link = static_cast<int>(objects.size()) + 1;
  objects.push_back("<< /Type /Annot /Subtype /Link /Rect " + BoxArray(kGoToLinkBox) +
                    " /Border [0 0 0] /Dest [" + Ref(PageObject(1)) + " /XYZ 0 792 0] >>");
  objects.push_back("<< /Type /Annot /Subtype /Link /Rect " + BoxArray(kUriLinkBox) +
                    " /Border [0 0 0] /A << /S /URI /URI " + PdfLiteral(kLinkUri) + " >> >>");
  objects.push_back("<< /Type /Annot /Subtype /Link /Rect " + BoxArray(kActionLinkBox) +
                    " /Border [0 0 0] /A << /S /GoTo /D [" + Ref(PageObject(2)) + " /Fit] >> >>");
  // Page 1 gets its annotations.
  std::string& page1 = objects[PageObject(0) - 1];
  // Inserting two characters before the end puts the entry inside the closing ">>". page1 refers
  // into objects, so it is taken after the last push_back, which could move the strings.
  page1.insert(page1.size() - 2, "/Annots [" + Ref(first_link) + " " + Ref(first_link + 1) + " " +
                                     Ref(first_link + 2) + "] ");
  return BuildPdf(objects);
}

std::string OutlinePdf() {
  // The literal numbers 10 to 13 hold for exactly three pages; another page count shifts them all.
  std::vector<std::string> objects =
      NumberedPageObjects(3, "/Outlines 10 0 R /PageMode /UseOutlines");
  // 10 outline root, 11 first, 12 child of first, 13 second.
  objects.push_back("<< /Type /Outlines /First 11 0 R /Last 13 0 R /Count 3 >>");
  // A positive /Count marks the entry as open, so its child is visible and the outline root counts
  // 3: two top-level entries and one child.
  objects.push_back("<< /Title " + PdfLiteral("Introduction") +
                    " /Parent 10 0 R /Next 13 0 R /First 12 0 R /Last 12 0 R /Count 1 /Dest [" +
                    Ref(PageObject(1)) + " /Fit] >>");
  objects.push_back("<< /Title " + PdfLiteral("Details") + " /Parent 11 0 R /Dest [" +
                    Ref(PageObject(0)) + " /XYZ 72 720 0] >>");
  objects.push_back("<< /Title " + PdfUtf16(kBookmark2) + " /Parent 10 0 R /Prev 11 0 R /Dest [" +
                    Ref(PageObject(2)) + " /Fit] >>");
  return BuildPdf(objects);
}

std::string OffsetMediaBoxPdf() {
  // Content coordinates are not relative to the box's corner: text at (150, 900) appears 50 points
  // from the left edge and 700 above the bottom.
  return SinglePagePdf("/MediaBox " + BoxArray(kOffsetMediaBox),
                       StreamObject(ShowText("Offset", kOffsetTextX, kOffsetTextY, kTextSize) +
                                    FillBox(kOffsetBlackBox, "0 0 0")));
}

std::string RotatedPagePdf() {
  // /Rotate affects display only: the page shows as 792 x 612, while the content keeps its
  // unrotated coordinates.
  return SinglePagePdf("/MediaBox [0 0 612 792] /Rotate 90", StreamObject(TextPageContent()));
}

std::string NumberedPagesPdf(int count) { return BuildPdf(NumberedPageObjects(count)); }

std::string AnnotatedPagePdf() {
  const PdfBox& b = kHighlightBox;
  // The appearance has its own origin, here a box of 100 x 50 at 0,0, which the viewer maps onto
  // /Rect.
  const PdfBox form{0, 0, b.right - b.left, b.top - b.bottom};
  // Corners go top left, top right, bottom left, bottom right: [300 450 400 450 300 400 400 400].
  const std::string quad = "[" + Number(b.left) + " " + Number(b.top) + " " + Number(b.right) +
                           " " + Number(b.top) + " " + Number(b.left) + " " + Number(b.bottom) +
                           " " + Number(b.right) + " " + Number(b.bottom) + "]";
  return BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> /Contents 4 0 R "
      "/Annots [5 0 R] >>",
      StreamObject(""),
      "<< /Type /Annot /Subtype /Highlight /F 4 /Rect " + BoxArray(b) + " /QuadPoints " + quad +
          " /C [1 1 0] /Contents (Marked) /AP << /N 6 0 R >> >>",
      StreamObject(FillBox(form, "1 1 0"), "/Type /XObject /Subtype /Form /BBox " + BoxArray(form)),
  });
}

}  // namespace fixtures

namespace fixtures {

// The steps build on each other: the owner entry feeds the file key, and the file key feeds both
// the user entry and the content's key. A reader repeats the same derivation, so a change in any
// input or its order makes the passwords fail.
std::string EncryptedTextPagePdf() {
  const std::string id = Md5("brimvale encrypted fixture");
  // Owner entry: RC4 of the padded user password under a key made from
  // the owner password.
  std::string owner_key = Md5(PadPassword(kOwnerPassword));
  for (int i = 0; i < 50; ++i) owner_key = Md5(owner_key);
  const std::string owner_entry = Rc4TwentyPasses(owner_key, PadPassword(kUserPassword));
  // File key from the user password, the owner entry, permissions and id.
  std::string permissions;
  // Low byte first: 0xFFFFF0D4 contributes D4 F0 FF FF.
  for (int i = 0; i < 4; ++i)
    permissions += static_cast<char>((kEncryptedPermissions >> (8 * i)) & 0xFF);
  std::string key = Md5(PadPassword(kUserPassword) + owner_entry + permissions + id);
  for (int i = 0; i < 50; ++i) key = Md5(key);
  // The MD5 digest gives 16 bytes; the zeros bring /U to the 32 bytes the entry must have.
  const std::string user_entry =
      Rc4TwentyPasses(key, Md5(PadPassword("") + id)) + std::string(16, '\0');
  // Content is object 5: its key mixes in the object and generation numbers.
  const std::string object_key = Md5(key + std::string("\x05\x00\x00\x00\x00", 5));
  // The content has to remain the fifth body, since object_key is made for object 5. Rc4 keeps the
  // length, so /Length fits the encrypted data. /P is written as a signed 32-bit number, -3884,
  // and must match the permission bytes hashed into the key, as /ID must match id.
  return BuildPdf(
      {
          "<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 "
          "R >> >> /Contents 5 0 R >>",
          HelveticaFontObject(),
          StreamObject(Rc4(object_key, TextPageContent())),
          "<< /Filter /Standard /V 2 /R 3 /Length 128 /O " + Hex(owner_entry) + " /U " +
              Hex(user_entry) + " /P " +
              std::to_string(static_cast<int32_t>(kEncryptedPermissions)) + " >>",
      },
      1, "/Encrypt 6 0 R /ID [" + Hex(id) + " " + Hex(id) + "]");
}

}  // namespace fixtures
