// Splits the single C file that wasm2c writes into translation units that
// compile in parallel: a shared header (preamble and prototypes), one file
// with the module's data, tables and exports, and N files of functions.
//
// usage: node split-wasm2c.mjs INPUT.c OUTDIR N
import fs from 'node:fs';
import path from 'node:path';

const [input, outDir, countArg] = process.argv.slice(2);
const parts = Number(countArg);
if (!input || !outDir || !(parts > 0)) {
  console.error('usage: split-wasm2c.mjs INPUT.c OUTDIR N');
  process.exit(2);
}

const lines = fs.readFileSync(input, 'utf8').split('\n');
const find = (re, from = 0) => {
  for (let i = from; i < lines.length; i++) if (re.test(lines[i])) return i;
  throw new Error(`split-wasm2c: no line matches ${re}`);
};

// Landmarks of wasm2c 1.0.32 output.
const funcTypesDecl = find(/^static u32 func_types\[\d+\];$/);
const moduleInitFlag = find(/^static bool s_module_initialized = false;$/);
const prototypesStart = find(/^static \w+ w2c_/, funcTypesDecl);
const initGlobals = find(/^static void init_globals\(/, prototypesStart);
const elemInstances = find(/^static void init_elem_instances\(/, initGlobals);
const bodiesStart = find(/^static [^(]+\(Z_\w+_instance_t\* instance[^;]*\{$/, elemInstances + 1);
const exportsStart = find(/^\/\* export: /, bodiesStart);

const funcTypesMatch = lines[funcTypesDecl].match(/\[(\d+)\]/);
const funcTypesCount = funcTypesMatch[1];

// Preamble: everything before the module-init flag, less the func_types
// definition, which moves to the data file.
const preamble = lines.slice(0, moduleInitFlag);
const prototypes = lines
  .slice(prototypesStart, initGlobals)
  .filter((l) => l.startsWith('static '))
  .map((l) => l.replace(/^static /, ''));

const header = [
  '/* Shared by the split translation units of the engine module. */',
  '#ifndef ENGINE_MODULE_SPLIT_H_',
  '#define ENGINE_MODULE_SPLIT_H_',
  ...preamble,
  `extern u32 func_types[${funcTypesCount}];`,
  ...prototypes,
  '#endif',
  '',
];

// Function bodies, cut at top-level braces.
const bodies = [];
{
  let i = bodiesStart;
  while (i < exportsStart) {
    if (!/^static /.test(lines[i]) && !/^\S.*\{$/.test(lines[i])) {
      i++;
      continue;
    }
    const start = i;
    while (i < exportsStart && lines[i] !== '}') i++;
    bodies.push(lines.slice(start, i + 1).join('\n').replace(/^static /, ''));
    i++;
  }
}

const totalSize = bodies.reduce((n, b) => n + b.length, 0);
const target = totalSize / parts;
fs.mkdirSync(outDir, { recursive: true });
let part = 0;
let chunk = [];
let chunkSize = 0;
const flush = () => {
  const name = path.join(outDir, `module_${String(part).padStart(2, '0')}.c`);
  writeIfChanged(name, ['#include "module_split.h"', '', ...chunk, ''].join('\n'));
  part++;
  chunk = [];
  chunkSize = 0;
};
for (const body of bodies) {
  chunk.push(body, '');
  chunkSize += body.length;
  if (chunkSize >= target && part < parts - 1) flush();
}
while (part < parts) flush();

const init = [
  '#include "module_split.h"',
  '',
  `u32 func_types[${funcTypesCount}];`,
  ...lines.slice(moduleInitFlag, funcTypesDecl),
  ...lines.slice(funcTypesDecl + 1, prototypesStart),
  ...lines.slice(initGlobals, bodiesStart),
  ...lines.slice(exportsStart),
];
writeIfChanged(path.join(outDir, 'module_split.h'), header.join('\n'));
writeIfChanged(path.join(outDir, 'module_init.c'), init.join('\n'));

function writeIfChanged(file, text) {
  if (fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text) return;
  fs.writeFileSync(file, text);
}
