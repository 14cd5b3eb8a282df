// Answers OKLCH questions with culori, for comparison with the spaces sheet's own arithmetic.
// argv[2]: {"hex": [...], "oklch": [[l, c, h], ...]}; prints one JSON object.
import { converter, formatHex } from 'culori';

const input = JSON.parse(process.argv[2]);
const toOklch = converter('oklch');
const out = {
  oklch: input.hex.map((h) => {
    const c = toOklch(h);
    return [c.l, c.c, c.h ?? 0];
  }),
  hex: input.oklch.map(([l, c, h]) => formatHex({ mode: 'oklch', l, c, h }).toUpperCase()),
};
process.stdout.write(JSON.stringify(out));
