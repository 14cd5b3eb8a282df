// Answers colour questions with culori, for comparison with the program's own arithmetic.
// argv[2]: {"hex": [...], "p3": [[r, g, b], ...]}; prints one JSON object.
import { converter, interpolate } from 'culori';

const input = JSON.parse(process.argv[2]);
const toP3 = converter('p3');
const toRgb = converter('rgb');
const toOklab = converter('oklab');
const toHsl = converter('hsl');
const triple = (c, keys) => keys.map((k) => c[k] ?? 0);

const out = {
  p3: input.hex.map((h) => triple(toP3(h), ['r', 'g', 'b'])),
  oklab: input.hex.map((h) => triple(toOklab(h), ['l', 'a', 'b'])),
  hsl: input.hex.map((h) => triple(toHsl(h), ['h', 's', 'l'])),
  fromP3: input.p3.map(([r, g, b]) => triple(toRgb({ mode: 'p3', r, g, b }), ['r', 'g', 'b'])),
  oklabMidpoint: triple(toRgb(interpolate(['#000000', '#ffffff'], 'oklab')(0.5)), ['r', 'g', 'b']),
};
process.stdout.write(JSON.stringify(out));
