// Whether the pages around a frame show the user what the frame draws where a step aims in it,
// from the view's pictures (PagePaintCheck on the native side): the screen, the page without the
// frame, and the frame alone on its page. A frame of another site is the one place where a cover
// takes a press its page could not make itself, so the frame's own document is pictured as it is.
// Runs in the agent's world of every frame, just before page-agent.js, which hands it the readers
// it uses and takes what it gives back; nothing else is shared.
(() => {
  'use strict';
  if (window.__morvanePaintGuard) return;

  // isMain: whether this is the main frame; sight(): in a child frame, what the documents around
  // it show of it, for the act under way (page-agent.js's `around`).
  const guard = (lib) => {
    const { aim, describe, hitBox, isHiddenDeep, labelsOf, meet, parentOf, sleep, solid, styleOf, isMain, cannot } = lib;

    // A media query only this frame's viewport meets (near enough), so a style sheet the view puts
    // in every frame acts here alone; nothing when the engine does not read it so.
    function thisViewport() {
      const w = innerWidth, h = innerHeight;
      const q = `(min-width: ${w - 0.5}px) and (max-width: ${w + 0.5}px) and (min-height: ${h - 0.5}px) and (max-height: ${h + 0.5}px)`;
      return w > 0 && h > 0 && matchMedia(q).matches ? q : null;
    }
    const PAINT_BUSY = 'The page is busy and what it shows could not be checked; try again.';
    // Steps whose target is named by a label the user reads beside it.
    const LABELLED = new Set(['fill', 'select', 'check', 'uncheck']);
    // How often each target could not be checked in a row: a second time says why, and no more "try again".
    const unjudged = new WeakMap();
    function paintBusy(el, why) {
      const times = (unjudged.get(el) || 0) + 1;
      unjudged.set(el, times);
      if (times < 2) return new Error(PAINT_BUSY);
      return new Error(`${describe(el)} can't be checked for what the user sees of it: ${why}. Trying again won't change that, so don't; take a screenshot, or ask the user to do this step`);
    }
    // How strongly a document lays a box over what is behind it: the opacity of it and of every box
    // that holds it, filters' opacity() included (the documents around a frame give theirs for the
    // frame's box). Under two fifths what is behind shows through more than the frame.
    const FAINTEST = 0.4;
    function strengthOf(el) {
      let strength = 1;
      for (let n = el, looked = 0; n && n.nodeType === 1 && looked < 512; n = parentOf(n), looked++) {
        const s = styleOf(n);
        strength *= Math.max(0, Math.min(1, parseFloat(s.opacity)));
        for (const m of (s.filter || '').matchAll(/opacity\(\s*([\d.]+)(%?)\s*\)/g)) strength *= Math.min(1, parseFloat(m[1]) / (m[2] ? 100 : 1));
        if (!(strength >= FAINTEST)) return strength || 0;
      }
      return strength;
    }
    const boxOf = (r) => ({ x: r.left, y: r.top, w: r.width, h: r.height });
    // The documents around this frame must show it as it draws itself over the target's box, and
    // over the labels that name a value: the view compares its pictures of those boxes as the user
    // sees them with the frame alone on its page, and only "seen" lets the step go on. The view adds
    // user style sheets of its own for the pictures, which no selector or observer in the page sees,
    // and holds the page's transitions back as they go. No answer is a refusal.
    // `aimed`, when given, is the step's aim at `el` just now, with nothing run in between.
    async function paintedSight(token, el, type, aimed) {
      // A document's own covers give it nothing it has not got: only the pages around a frame are judged.
      if (isMain) return;
      const around = lib.sight();
      const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvanePaint;
      if (!h) throw paintBusy(el, 'the view gives no pictures of this page');
      if (!around || around.unknown || !around.up || !around.vv || !around.docs.length || around.docs.some((d) => !d || !d.chain)) {
        throw paintBusy(el, 'the page around its frame does not say where the frame lies');
      }
      if (!(around.strength >= FAINTEST)) throw new Error(`${describe(el)} is in a frame that the page around it draws too faintly to be seen, so the user can't see it and it ${cannot()}`);
      const a = aimed || aim(el);
      const shown = a.via || el;
      const box = hitBox(shown);
      if (!box) throw paintBusy(el, 'it has no box of its own to picture');
      const whole = shown.getBoundingClientRect();
      const sight = meet({ x: 0, y: 0, w: innerWidth, h: innerHeight }, around.visible);
      const toView = (b) => {
        const q = around.up(b);
        return { x: Math.min(q.x, q.x + q.w), y: Math.min(q.y, q.y + q.h), w: Math.abs(q.w), h: Math.abs(q.h) };
      };
      const place = meet(boxOf(solid(whole) && shown.getClientRects().length === 1 ? whole : box.r), sight);
      if (!place) throw paintBusy(el, 'it lies where the view does not picture its frame');
      const asked = Object.assign({ token, docs: around.docs, vvx: around.vv.x, vvy: around.vv.y }, toView(place));
      if (LABELLED.has(type)) {
        const labels = [];
        for (const l of labelsOf(el)) {
          if (labels.length === 4 || l === shown || isHiddenDeep(l)) continue;
          const r = l.getBoundingClientRect(), at = solid(r) && meet(boxOf(r), sight);
          if (at) labels.push(toView(at));
        }
        if (labels.length) asked.labels = labels;
      }
      let verdict = null;
      try {
        verdict = await Promise.race([h.postMessage(asked).catch(() => null), sleep(9000).then(() => null)]);
      } finally {
        // The page works out its styles with the calm sheet once, so nothing it held back plays as
        // it goes; then it goes at once.
        void getComputedStyle(document.documentElement).opacity;
        await Promise.race([h.postMessage({ token, step: 'calm' }).catch(() => null), sleep(500)]);
      }
      if (verdict === 'seen') { unjudged.delete(el); return; }
      const what = describe(el);
      const under = `which the user sees in its place (a click passes through it to what it hides), so it ${cannot()}; take a screenshot, or ask the user to do this step`;
      if (verdict === 'covered') throw new Error(`${what} is under something the page around its frame draws over it, ${under}`);
      if (verdict === 'faint') throw new Error(`${what} is in a frame that the page around it draws too faintly to be seen, so the user can't see it and it ${cannot()}`);
      if (typeof verdict === 'string' && /^label \d covered$/.test(verdict)) throw new Error(`${what} is named by a label that the page around its frame draws over, ${under}`);
      throw paintBusy(el, 'the view\'s pictures of it did not come, or could not be read');
    }

    return { paintedSight, strengthOf, thisViewport, paintBusy };
  };
  Object.defineProperty(window, '__morvanePaintGuard', { value: guard });
})();
