// Writes BrimvaleUserGuide.pdf, the short user guide that Help > User Guide
// opens beside the executable: A4 pages of Helvetica text (a standard font,
// nothing embedded) with an outline entry for each section.
//
//   node tools/make-user-guide.mjs OUTPUT.pdf

import { writeFileSync } from "node:fs";

const output = process.argv[2];
if (!output) {
  console.error("usage: node tools/make-user-guide.mjs OUTPUT.pdf");
  process.exit(2);
}

const pageWidth = 595;
const pageHeight = 842;
const margin = 64;
const bodySize = 11;
const leading = 15;

// Advance widths of Helvetica for the printable ASCII characters (32..126).
const helvetica = [
  278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556, 556,
  556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667, 611, 778,
  722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
  278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
  556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,
];

function textWidth(text, size) {
  let units = 0;
  for (const ch of text) {
    const code = ch.charCodeAt(0);
    if (code < 32 || code > 126) throw new Error(`no width for ${JSON.stringify(ch)}`);
    units += helvetica[code - 32];
  }
  return (units * size) / 1000;
}

function wrap(text, size, width) {
  const lines = [];
  let line = "";
  for (const word of text.split(/\s+/)) {
    const candidate = line ? line + " " + word : word;
    if (line && textWidth(candidate, size) > width) {
      lines.push(line);
      line = word;
    } else {
      line = candidate;
    }
  }
  if (line) lines.push(line);
  return lines;
}

function pdfString(text) {
  return "(" + text.replace(/[\\()]/g, (c) => "\\" + c) + ")";
}

const sections = [
  ["Brimvale User Guide", [
    "Brimvale shows PDF documents in one view or in two panes side by side. This guide " +
      "describes how to open documents, move through them, search them, mark them up and save " +
      "your changes.",
    "A second start of the program hands its document to the window that is already open. " +
      "Open in Separate Viewer (File menu) shows a document in a read-only window of its own.",
  ]],
  ["Opening documents", [
    "Choose File > Open (Ctrl+O), drop PDF files on the window, or pick one of the recent " +
      "documents. Previous in Folder (Ctrl+[) and Next in Folder (Ctrl+]) open the neighbouring " +
      "PDF files of the same folder.",
    "A document that is closed goes to File > Recent Documents, which lists up to ten files.",
  ]],
  ["Display modes", [
    "The Mode menu offers Single Page (F5), Book (F6) with two facing pages, Independent " +
      "Pages (F7) with two pages of one document moved separately, and Two Documents (F8) with " +
      "a different document in each pane. Click a pane to make it the active one.",
  ]],
  ["Zoom and moving around", [
    "Fit Page (F), Fit Width (W), Actual Size (A) and Custom Fit (C) choose how a page fits " +
      "the pane; + and - zoom in steps, and the slider in the status bar sets the zoom directly.",
    "Page Up and Page Down turn pages. The mouse wheel turns pages, pans or zooms, depending on " +
      "the keys held. Drag with Shift held, or with the middle button, to pan. The back and " +
      "forward mouse buttons return to earlier views.",
  ]],
  ["Finding and copying text", [
    "Edit > Find (Ctrl+F) opens the find bar: it searches as you type, by whole word, with " +
      "matching case or by regular expression, and steps from hit to hit.",
    "Drag over text to select it, double-click a word, or choose Select All (Ctrl+A) for the " +
      "whole page; Copy (Ctrl+C) puts the selection on the clipboard. Links on a page are " +
      "followed with a click.",
  ]],
  ["Changing and saving", [
    "Rotate Document (R) and Rotate Page (Ctrl+R) turn the view or one page; Delete Page and " +
      "Insert Document Above or Below change the pages of the document.",
    "Save (Ctrl+S) writes the document in place through a temporary file, so the original is " +
      "never left half written. Save As (Ctrl+Shift+S) writes a copy under a new name, and " +
      "Discard Changes reloads the document from disk.",
  ]],
  ["Markups, notes, stamps and text", [
    "Select text and choose Mark Up (Ctrl+M) to highlight or strike it through; right-click a " +
      "markup to add a note or remove it. Edit > Create Markup Summary writes a PDF that lists " +
      "every markup and note of the document.",
    "In Single Page mode the Annotation panel (F4) holds your stamps: Add Stamp imports " +
      "images, a Date stamp shows today's date, and dragging a stamp onto the page places it. " +
      "With the Add Text window open, a click on the page drops the text there; a right-click " +
      "turns it by a quarter.",
    "Click a stamp or text drop to select it, drag it to move it, drag its handles to resize " +
      "or turn it, and press Delete to remove it. Saving writes them into the PDF, so other " +
      "readers show them too; Edit > Flatten Annotations merges them into the page for good.",
  ]],
  ["Binders and unsaved changes", [
    "The Binder Library (F3) lists Working Documents, the files you opened recently, and your " +
      "own binders: lists of documents kept together. Right-click a binder or a file for its " +
      "commands; drag rows to reorder them.",
    "When you leave a document from a binder without saving, its changes are kept on the " +
      "shelf, marked with a red dot, and come back when you open it again, even after a crash. " +
      "On exit Brimvale lists them so you can save the ones you want. File > Save All and " +
      "Discard All act on all of them at once.",
  ]],
  ["Settings", [
    "Edit > Settings changes how the mouse wheel, zoom, the recent list, stamps and the " +
      "safety warnings behave. Help > Shortcuts lists every key and mouse action, and Help > " +
      "PDF Security Info explains the warning shown for files from the Internet.",
  ]],
  ["Updates and help", [
    "Once a day, and whenever you choose Help > Check for Updates, Brimvale asks its update " +
      "service whether a newer version exists. A newer version shows at the right end of the " +
      "status bar; click it to install the update.",
    "Help > User Guide opens this guide in a viewer window.",
  ]],
];

// Lays the sections out on pages; each section records the page it starts on.
const pages = [[]];
let y = pageHeight - margin;
const starts = [];
for (const [heading, paragraphs] of sections) {
  const headingSize = starts.length === 0 ? 22 : 15;
  if (y - headingSize - 3 * leading < margin) {
    pages.push([]);
    y = pageHeight - margin;
  }
  y -= headingSize;
  starts.push({ page: pages.length - 1, y: y + headingSize });
  pages.at(-1).push(`BT /F2 ${headingSize} Tf ${margin} ${y} Td ${pdfString(heading)} Tj ET`);
  y -= leading;
  for (const paragraph of paragraphs) {
    for (const line of wrap(paragraph, bodySize, pageWidth - 2 * margin)) {
      if (y < margin) {
        pages.push([]);
        y = pageHeight - margin;
      }
      pages.at(-1).push(`BT /F1 ${bodySize} Tf ${margin} ${y} Td ${pdfString(line)} Tj ET`);
      y -= leading;
    }
    y -= 6;
  }
  y -= 10;
}

const objects = [];
const reserve = () => objects.push(null);
const set = (num, body) => (objects[num - 1] = body);
const catalog = reserve();
const pagesRoot = reserve();
const outlines = reserve();
const font = reserve();
const fontBold = reserve();
const pageObjects = pages.map(() => ({ page: reserve(), content: reserve() }));
const items = sections.map(() => reserve());

set(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
set(fontBold, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
pages.forEach((ops, i) => {
  const footer = `Brimvale User Guide - page ${i + 1} of ${pages.length}`;
  ops.push(`BT /F1 9 Tf ${(pageWidth - textWidth(footer, 9)) / 2} 36 Td ${pdfString(footer)} Tj ET`);
  const stream = ops.join("\n") + "\n";
  set(pageObjects[i].content, `<< /Length ${Buffer.byteLength(stream, "latin1")} >>\nstream\n${stream}endstream`);
  set(
    pageObjects[i].page,
    `<< /Type /Page /Parent ${pagesRoot} 0 R /MediaBox [0 0 ${pageWidth} ${pageHeight}] ` +
      `/Resources << /Font << /F1 ${font} 0 R /F2 ${fontBold} 0 R >> >> /Contents ${pageObjects[i].content} 0 R >>`,
  );
});
set(pagesRoot, `<< /Type /Pages /Kids [${pageObjects.map((p) => `${p.page} 0 R`).join(" ")}] /Count ${pages.length} >>`);
items.forEach((num, i) => {
  const prev = i > 0 ? ` /Prev ${items[i - 1]} 0 R` : "";
  const next = i + 1 < items.length ? ` /Next ${items[i + 1]} 0 R` : "";
  set(
    num,
    `<< /Title ${pdfString(sections[i][0])} /Parent ${outlines} 0 R${prev}${next} ` +
      `/Dest [${pageObjects[starts[i].page].page} 0 R /XYZ 0 ${Math.ceil(starts[i].y)} null] >>`,
  );
});
set(outlines, `<< /Type /Outlines /First ${items[0]} 0 R /Last ${items.at(-1)} 0 R /Count ${items.length} >>`);
set(catalog, `<< /Type /Catalog /Pages ${pagesRoot} 0 R /Outlines ${outlines} 0 R /PageMode /UseOutlines >>`);

let pdf = "%PDF-1.4\n";
const offsets = [];
objects.forEach((body, i) => {
  offsets.push(Buffer.byteLength(pdf, "latin1"));
  pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
});
const xref = Buffer.byteLength(pdf, "latin1");
pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
for (const offset of offsets) pdf += `${String(offset).padStart(10, "0")} 00000 n \n`;
pdf += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
writeFileSync(output, pdf, "latin1");
