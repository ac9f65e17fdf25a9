// Writes samples/sample.pdf: three A4 pages of text in the standard
// Helvetica and Times fonts, a three-entry outline, a link from page 1 to
// page 3 and a link to https://example.com.
//
//   node tools/make-sample-pdf.mjs [OUTPUT.pdf]

import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const output = process.argv[2] ?? join(here, "..", "samples", "sample.pdf");

const pageWidth = 595;
const pageHeight = 842;
const margin = 72;

// Escapes a string for a PDF literal string.
function pdfString(text) {
  return "(" + text.replace(/[\\()]/g, (c) => "\\" + c) + ")";
}

// Advance widths of the printable ASCII characters (32..126) of the
// standard fonts, in thousandths of an em.
const widths = {
  helvetica: [
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
    722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
    278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
  ],
  times: [
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278, 500, 500, 500, 500,
    500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444, 921, 722, 667, 667, 722, 611, 556, 722,
    722, 333, 389, 722, 611, 889, 722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333,
    278, 333, 469, 500, 333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541,
  ],
};

// Width of `text` set in `font` at `size` points, in points.
function textWidth(text, font, size) {
  let units = 0;
  for (const ch of text) {
    const code = ch.charCodeAt(0);
    if (code < 32 || code > 126) throw new Error(`no width for ${JSON.stringify(ch)}`);
    units += widths[font][code - 32];
  }
  return (units * size) / 1000;
}

// Breaks a paragraph into lines no wider than `width` points.
function wrap(text, font, size, width) {
  const lines = [];
  let line = "";
  for (const word of text.split(/\s+/)) {
    const candidate = line ? line + " " + word : word;
    if (line && textWidth(candidate, font, size) > width) {
      lines.push(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line) lines.push(line);
  return lines;
}

const pages = [
  {
    heading: "1. Introduction",
    paragraphs: [
      "This sample document has three pages, an outline with one entry for each page, " +
        "and two links on this page: one to the last page and one to a web site.",
      "The body text is set in Times Roman and the headings in Helvetica, two of the " +
        "standard fonts that every PDF reader provides, so nothing is embedded.",
      "The word lighthouse appears on the second page, so a search for it has something " +
        "to find, and each page ends with its number.",
    ],
    links: true,
  },
  {
    heading: "2. Details",
    paragraphs: [
      "The second page holds ordinary running text. A lighthouse stands at the end of " +
        "the harbour wall; its lamp turns once every ten seconds and can be seen for " +
        "twenty nautical miles on a clear night.",
      "Keepers once trimmed the wicks and wound the clockwork that turned the lens. " +
        "Today the light runs by itself and a crew visits it twice a year.",
      "Zoom in on this paragraph to check that the text stays sharp at every size.",
    ],
  },
  {
    heading: "3. Summary",
    paragraphs: [
      "This is the last page. The link on the first page leads here.",
      "The file is small on purpose: its pages hold text only, with no images and no " +
        "embedded fonts, so it opens at once.",
    ],
  },
];

// Objects are numbered from 1; each entry is its body text.
const objects = [];
function reserve() {
  objects.push(null);
  return objects.length;
}
function set(num, body) {
  objects[num - 1] = body;
}

const catalog = reserve();
const pagesRoot = reserve();
const outlines = reserve();
const fontHelvetica = reserve();
const fontHelveticaBold = reserve();
const fontTimes = reserve();
const info = reserve();
const pageNums = pages.map(() => ({ page: reserve(), content: reserve() }));
const outlineItems = pages.map(() => reserve());
const linkToPage3 = reserve();
const linkToWeb = reserve();

set(fontHelvetica, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
set(fontHelveticaBold, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
set(fontTimes, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>");

pages.forEach((p, i) => {
  const ops = [];
  let y = pageHeight - margin - 24;
  ops.push("BT", "/F2 24 Tf", `${margin} ${y} Td`, `${pdfString(p.heading)} Tj`, "ET");
  y -= 40;
  for (const para of p.paragraphs) {
    const lines = wrap(para, "times", 12, pageWidth - 2 * margin);
    ops.push("BT", "/F3 12 Tf", "15 TL", `${margin} ${y} Td`);
    for (const line of lines) ops.push(`${pdfString(line)} Tj T*`);
    ops.push("ET");
    y -= lines.length * 15 + 12;
  }
  const annots = [];
  if (p.links) {
    const items = [
      { obj: linkToPage3, text: "Go to page 3 (Summary)" },
      { obj: linkToWeb, text: "Visit https://example.com" },
    ];
    y -= 8;
    for (const item of items) {
      ops.push("BT", "0 0 0.8 rg", "/F1 12 Tf", `${margin} ${y} Td`, `${pdfString(item.text)} Tj`, "ET");
      const w = Math.ceil(textWidth(item.text, "helvetica", 12));
      ops.push("0 0 0.8 RG", "0.6 w", `${margin} ${y - 2} m ${margin + w} ${y - 2} l S`);
      item.rect = [margin - 2, y - 4, margin + w + 2, y + 12];
      annots.push(item);
      y -= 24;
    }
    set(
      linkToPage3,
      `<< /Type /Annot /Subtype /Link /Rect [${annots[0].rect.join(" ")}] /Border [0 0 0] ` +
        `/Dest [${pageNums[2].page} 0 R /XYZ 0 ${pageHeight} null] >>`,
    );
    set(
      linkToWeb,
      `<< /Type /Annot /Subtype /Link /Rect [${annots[1].rect.join(" ")}] /Border [0 0 0] ` +
        `/A << /S /URI /URI (https://example.com) >> >>`,
    );
  }
  const footer = `Page ${i + 1} of ${pages.length}`;
  ops.push("BT", "0 g", "/F1 9 Tf", `${(pageWidth - textWidth(footer, "helvetica", 9)) / 2} 40 Td`, `${pdfString(footer)} Tj`, "ET");

  const stream = ops.join("\n") + "\n";
  set(pageNums[i].content, `<< /Length ${Buffer.byteLength(stream, "latin1")} >>\nstream\n${stream}endstream`);
  const annotRefs = annots.length ? ` /Annots [${annots.map((a) => `${a.obj} 0 R`).join(" ")}]` : "";
  set(
    pageNums[i].page,
    `<< /Type /Page /Parent ${pagesRoot} 0 R /MediaBox [0 0 ${pageWidth} ${pageHeight}] ` +
      `/Resources << /Font << /F1 ${fontHelvetica} 0 R /F2 ${fontHelveticaBold} 0 R /F3 ${fontTimes} 0 R >> >> ` +
      `/Contents ${pageNums[i].content} 0 R${annotRefs} >>`,
  );
});

set(pagesRoot, `<< /Type /Pages /Kids [${pageNums.map((p) => `${p.page} 0 R`).join(" ")}] /Count ${pages.length} >>`);

outlineItems.forEach((num, i) => {
  const prev = i > 0 ? ` /Prev ${outlineItems[i - 1]} 0 R` : "";
  const next = i + 1 < outlineItems.length ? ` /Next ${outlineItems[i + 1]} 0 R` : "";
  set(
    num,
    `<< /Title ${pdfString(pages[i].heading)} /Parent ${outlines} 0 R${prev}${next} ` +
      `/Dest [${pageNums[i].page} 0 R /XYZ 0 ${pageHeight} null] >>`,
  );
});
set(
  outlines,
  `<< /Type /Outlines /First ${outlineItems[0]} 0 R /Last ${outlineItems.at(-1)} 0 R /Count ${outlineItems.length} >>`,
);

set(catalog, `<< /Type /Catalog /Pages ${pagesRoot} 0 R /Outlines ${outlines} 0 R /PageMode /UseOutlines >>`);
set(
  info,
  "<< /Title (Brimvale sample) /Author (Brimvale) /Subject (A small document to open and annotate) " +
    "/Creator (make-sample-pdf.mjs) /CreationDate (D:20240101000000Z) >>",
);

// Serialise with a cross-reference table of exact byte offsets.
let out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
const offsets = [];
objects.forEach((body, i) => {
  if (body === null) throw new Error(`object ${i + 1} was never written`);
  offsets.push(Buffer.byteLength(out, "latin1"));
  out += `${i + 1} 0 obj\n${body}\nendobj\n`;
});
const xref = Buffer.byteLength(out, "latin1");
out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
for (const off of offsets) out += `${String(off).padStart(10, "0")} 00000 n \n`;
out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R /Info ${info} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;

writeFileSync(output, Buffer.from(out, "latin1"));
console.log(`wrote ${output} (${out.length} bytes)`);
