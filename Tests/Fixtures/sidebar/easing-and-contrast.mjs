// Answers timing-curve and contrast questions with npm bezier-easing and wcag-contrast, for
// comparison with the program's own arithmetic.
// argv[2]: {"curves": [[x1, y1, x2, y2], ...], "times": [...], "pairs": [[[r, g, b], [r, g, b]], ...]}
import BezierEasing from 'bezier-easing';
import { rgb } from 'wcag-contrast';

const input = JSON.parse(process.argv[2]);
process.stdout.write(JSON.stringify({
  eased: input.curves.map((c) => { const ease = BezierEasing(...c); return input.times.map((t) => ease(t)); }),
  contrast: input.pairs.map(([a, b]) => rgb(a, b)),
}));
