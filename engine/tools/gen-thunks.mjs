// Writes the entries of the C interface that only convert their arguments:
// one per function declared in our headers, unless adapter_custom.cpp
// defines it by hand. Fails when a declared function is not exported by the
// module.
//
// usage: node gen-thunks.mjs MODULE_HEADER CUSTOM.cpp OUTPUT.cpp HEADER.h...
import fs from 'node:fs';
import path from 'node:path';

const [moduleHeader, customSource, output, ...headers] = process.argv.slice(2);

// Results that mean failure when the engine traps, where 0 is a valid one.
const failureValues = {
  FPDFText_CountChars: '-1',
  FPDFText_GetCharIndexAtPos: '-3',
  FPDFDest_GetDestPageIndex: '-1',
  FPDFPage_GetAnnotIndex: '-1',
  FPDFPage_CountObjects: '-1',
  FPDFPage_GetRotation: '-1',
  FPDFPath_CountSegments: '-1',
  FPDFPathSegment_GetType: 'FPDF_SEGMENT_UNKNOWN',
  FPDFGlyphPath_CountGlyphSegments: '-1',
  FPDF_GetSecurityHandlerRevision: '-1',
  FPDFLink_GetLinkZOrderAtPoint: '-1',
  FPDFText_CountRects: '-1',
  FPDFText_IsGenerated: '-1',
  FPDFAnnot_GetObjectCount: '-1',
};
// Output buffers whose length counts 2-byte units rather than bytes.
const unitBuffers = { FPDFText_GetBoundedText: 2 };

const mangle = (name) => name.replace(/Z/g, 'Z5A');
const exportsText = fs.readFileSync(moduleHeader, 'utf8');
const exported = new Set([...exportsText.matchAll(/Z_pdfiumZ_(\w+)\(/g)].map((m) => m[1]));
const customText = fs.readFileSync(customSource, 'utf8');
const custom = new Set(
  [...customText.matchAll(/FPDF_EXPORT[^(;{]*?FPDF_CALLCONV\s+(\w+)\s*\(/g)].map((m) => m[1]));

const out = [
  '// Written by engine/tools/gen-thunks.mjs from the headers in engine/include.',
  '#include "engine/adapter/marshal.h"',
  ...headers.map((h) => `#include "${path.basename(h)}"`),
  '',
  'extern "C" {',
  '',
];
const missing = [];
for (const header of headers) {
  const text = fs.readFileSync(header, 'utf8').replace(/\/\/[^\n]*/g, '');
  for (const m of text.matchAll(/FPDF_EXPORT\s+([^;{]*?)\s*FPDF_CALLCONV\s+(\w+)\s*\(([^)]*)\)\s*;/g)) {
    const [, ret, name, paramText] = m;
    if (custom.has(name)) continue;
    const engineName = mangle(name);
    if (!exported.has(engineName)) {
      missing.push(name);
      continue;
    }
    const params = paramText.trim() === 'void' || paramText.trim() === ''
      ? []
      : paramText.split(',').map((p) => p.trim().replace(/\s+/g, ' '));
    const parsed = params.map((p) => {
      const nameMatch = p.match(/(\w+)$/);
      return { text: p, name: nameMatch[1], type: p.slice(0, -nameMatch[1].length).trim() };
    });
    const args = [];
    for (let i = 0; i < parsed.length; i++) {
      const p = parsed[i];
      const type = p.type.replace(/\s*\*/g, '*');
      const next = parsed[i + 1];
      if (['void*', 'char*', 'FPDF_WCHAR*', 'unsigned short*'].includes(type) && next) {
        const unit = unitBuffers[name] || 1;
        const size = unit === 1 ? `${next.name}` : `uint64_t(${next.name}) * ${unit}`;
        args.push(`OutBuffer{${p.name}, ${p.name} && ${next.name} > 0 ? uint64_t(${size}) : 0}`);
      } else {
        args.push(p.name);
      }
    }
    const retType = ret.trim();
    const call = [`&Z_pdfiumZ_${engineName}`, ...args].join(', ');
    out.push(`FPDF_EXPORT ${retType} FPDF_CALLCONV ${name}(${params.join(', ') || 'void'}) {`);
    if (retType === 'void') {
      out.push(`  CallEngineVoid(${call});`);
    } else {
      const failure = failureValues[name] || '{}';
      out.push(`  return CallEngine<${retType}>(${failure}, ${call});`);
    }
    out.push('}', '');
  }
}
out.push('}  // extern "C"', '');
if (missing.length) {
  console.error(`gen-thunks: not exported by the engine module: ${missing.join(', ')}`);
  process.exit(1);
}
const text = out.join('\n');
if (!fs.existsSync(output) || fs.readFileSync(output, 'utf8') !== text) fs.writeFileSync(output, text);
