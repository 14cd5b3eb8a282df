// Whether the user sees a step's target, from the view's pictures of it (PagePaintCheck on the
// native side). Runs in the agent's world of every frame, just before page-agent.js, which hands it
// the readers both use and takes what it gives back; nothing else is shared.
(() => {
  'use strict';
  if (window.__morvanePaintGuard) return;

  // isMain: whether this is the main frame; sight(): in a child frame, what the documents around
  // it show of it, for the act under way (page-agent.js's `around`).
  const guard = (lib) => {
    const {
      aim, alphaOf, byIds, chainOf, childNodesOf, composedContains, cut, describe, describeCover, drawsIconWord, fold,
      hitBox, isHiddenDeep, labelsOf, laidOut, meet, overlayAt, overlays, coverIn, paintedOverBy, parentOf, quote, sleep, solid,
      styleOf, tagsOf, widthOf, isMain, backdrop, luminance, rgba,
    } = lib;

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
    const LETTERS = /[\p{L}\p{N}]/u;
    const SMALLEST_WORDS = 5;
    // Generated words of a box: what ::before or ::after writes, but pictures (url()) and nothing.
    const writesGeneratedWords = (p) => !!p.content && p.content !== 'none' && p.content !== 'normal' && LETTERS.test(p.content.replace(/url\([^)]*\)/g, ''));
    // The first `n` of a list the engine made, never reaching the rest (a wrapper each, beside a long table).
    const firstOf = (list, n) => {
      const out = [];
      for (let i = 0; i < list.length && i < n; i++) out.push(list[i]);
      return out;
    };
    // The element indexes from `from` down to `el`, one of its descendants.
    function chainBelow(from, el) {
      const chain = [];
      for (let n = el; n !== from; n = n.parentElement) {
        if (!n || !n.parentElement) return null;
        let k = 1;
        for (let s = n.previousElementSibling; s; s = s.previousElementSibling) k++;
        chain.push(k);
      }
      return chain.reverse();
    }
    // Text the page tucks away for assistive technology only: in a box of a pixel or two that cuts
    // off what it holds, inside `el`.
    function tuckedAway(n, el) {
      for (; n && n !== el && n.nodeType === 1; n = n.parentElement) {
        const r = n.getBoundingClientRect(), s = styleOf(n);
        if ((r.width <= 2 || r.height <= 2) && (s.overflowX !== 'visible' || s.overflowY !== 'visible' || (s.clip && s.clip !== 'auto'))) return true;
      }
      return false;
    }
    // The text below `el` in order, as the document holds it or, `flat`, as it is rendered.
    function* textsOf(el, flat) {
      const stack = [el];
      for (let visited = 0; stack.length && visited < 5000; visited++) {
        const n = stack.pop();
        if (n.nodeType === 3) { yield n; continue; }
        if (n.nodeType !== 1 && n.nodeType !== 11) continue;
        const kids = flat && n.nodeType === 1 ? childNodesOf(n) : n.childNodes;
        for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
      }
    }
    // What names a box by its words, as the page lays them out: their text (or what a button input
    // or a list box shows), the box around them, and the words its ::before and ::after generate,
    // with the fill each is drawn in. Words laid out wholly outside the box, or tucked away, do not
    // name it, unless it generates words of its own in their place. Nothing when no letter or
    // figure names it.
    // With `flat`, the words a label shows from open shadow trees and slots count as its own.
    function wordsOf(el, flat) {
      let text = '', tucked = '', rect = null, drawnSize = 0, inked = 0;
      const holders = [], sized = new Set();
      const add = (r) => {
        rect = rect ? { left: Math.min(rect.left, r.left), top: Math.min(rect.top, r.top), right: Math.max(rect.right, r.right), bottom: Math.max(rect.bottom, r.bottom) }
          : { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const inner = (n) => {
        const b = n.getBoundingClientRect(), s = styleOf(n), px = (v) => parseFloat(v) || 0;
        const left = b.left + px(s.borderLeftWidth) + px(s.paddingLeft), top = b.top + px(s.borderTopWidth) + px(s.paddingTop);
        return { left, top, right: b.right - px(s.borderRightWidth) - px(s.paddingRight), bottom: b.bottom - px(s.borderBottomWidth) - px(s.paddingBottom) };
      };
      const box = el.getBoundingClientRect();
      const meets = (r) => r.right > box.left && r.bottom > box.top && r.left < box.right && r.top < box.bottom;
      let line = false;
      if (el.localName === 'input' && /^(button|submit|reset)$/.test(el.type)) { text = el.value || ''; add(drawnLine(el, inner(el), text)); drawnSize = glyphSize(el); line = true; }
      else if (el.localName === 'select' && !el.multiple && el.size <= 1) { text = el.selectedOptions[0] ? el.selectedOptions[0].label : ''; add(drawnLine(el, inner(el), text)); drawnSize = glyphSize(el); line = true; }
      else if (replacedByPicture(el)) {
        // Its content is a picture in place of its words: none of them is drawn, what it shows is.
        return LETTERS.test(el.textContent) ? { text: el.textContent, rect: inner(el), generated: [], drawn: '', plain: false, through: null, size: Infinity } : null;
      } else if (!/^(input|textarea|select)$/.test(el.localName)) {
        const range = document.createRange();
        for (let texts = textsOf(el, flat), n = texts.next().value, looked = 0; n && looked < 200; n = texts.next().value, looked++) {
          // Text at the top of a shadow tree is styled by its host.
          const p = n.parentElement || (n.parentNode && n.parentNode.host) || null;
          // Words in two boxes with a space between them read as two words.
          if (!LETTERS.test(n.data)) { if (/^\s+$/.test(n.data) && text && !/\s$/.test(text)) text += ' '; continue; }
          if (!p || p.closest('option,script,style,template,svg') || styleOf(p).visibility !== 'visible') continue;
          // An icon font's word draws a picture, judged as the icon it is.
          if (drawsIconWord(p)) continue;
          range.selectNodeContents(n);
          const rects = Array.from(range.getClientRects());
          // Not laid out at all: not drawn, and no name the user could miss.
          if (!rects.length) continue;
          const laid = rects.filter(solid);
          if ((laid.length && !laid.some(meets)) || tuckedAway(p, el)) { tucked += n.data; continue; }
          // Words of no size still name it: none of their glyphs is drawn. Of words a box cuts
          // off (one inside, or one round the control: a cell's ellipsis), only what it shows is drawn.
          const shows = clipOf(p, null);
          for (const r of laid) {
            if (!meets(r)) continue;
            const seen = shows ? { left: Math.max(r.left, shows.left), top: Math.max(r.top, shows.top), right: Math.min(r.right, shows.right), bottom: Math.min(r.bottom, shows.bottom) } : r;
            if (seen.right > seen.left && seen.bottom > seen.top) { add(seen); inked += seen.right - seen.left; }
          }
          text += n.data;
          if (!sized.has(p) && sized.size < 64) {
            sized.add(p);
            drawnSize = Math.max(drawnSize, glyphSize(p));
          }
          if (holders.length < 64 && p !== el && !holders.includes(p)) holders.push(p);
        }
      }
      const generated = [];
      let drawn = '';
      const all = el.querySelectorAll('*');
      const boxes = [el, ...firstOf(all, 200)];
      // Whether the box draws nothing but text: then what stands out from most of its box in the
      // picture of it alone is its words. A picture, a background, a frame or a generated box of
      // its own may be laid over them and draw other words in their place, which only a picture with
      // its words unwritten tells apart.
      let plain = all.length <= 200;
      for (const n of boxes) {
        if (plain && (n === el ? picturedBehind(n) : paintsMoreThanText(n))) plain = false;
        for (const which of ['::before', '::after']) {
          const p = getComputedStyle(n, which);
          if (!writesGeneratedWords(p)) {
            if (plain && p.content && p.content !== 'none' && p.content !== 'normal' && p.display !== 'none') plain = false;
            continue;
          }
          const chain = chainBelow(el, n);
          if (!chain) return { text: text || tucked, rect, generated: null };
          generated.push({ chain, after: which === '::after', fill: p.webkitTextFillColor });
          drawn += ' ' + p.content.replace(/^"|"$/g, '');
        }
      }
      const through = shapedBy(el, holders);
      if (!LETTERS.test(text)) {
        if (!LETTERS.test(tucked) || !generated.length) return null;
        return { text: tucked, rect: null, generated, drawn: fold(drawn), plain, through, size: Infinity };
      }
      // Words laid out apart on one line (a folder's name and its count pushed to the far end) fill
      // little of the width between them, and are no sliver for that.
      if (rect && !line && rect.bottom - rect.top < drawnSize * 2.5 && inked * 2 < rect.right - rect.left) line = true;
      return { text, rect, generated, drawn: fold(drawn), plain, through, size: drawnSize, line };
    }
    // Where the boxes from `n` up to `el` that cut off what overflows them leave anything in sight;
    // nothing when none does.
    function clipOf(n, el) {
      let out = null;
      for (let looked = 0; n && n.nodeType === 1 && looked < 64; n = n.parentElement, looked++) {
        const s = styleOf(n);
        if (s.overflowX !== 'visible' || s.overflowY !== 'visible') {
          const b = n.getBoundingClientRect();
          out = out ? { left: Math.max(out.left, b.left), top: Math.max(out.top, b.top), right: Math.min(out.right, b.right), bottom: Math.min(out.bottom, b.bottom) }
            : { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
        }
        if (n === el) break;
      }
      return out;
    }
    // The part of a box judged as the target's: for an inline box, its line, as its padding and
    // border above and below lie over the lines beside it, which the page draws over them.
    function lineOf(n, r) {
      const s = styleOf(n), px = (v) => parseFloat(v) || 0;
      if (s.display !== 'inline') return r;
      const top = r.top + px(s.paddingTop) + px(s.borderTopWidth), bottom = r.bottom - px(s.paddingBottom) - px(s.borderBottomWidth);
      if (!(bottom > top)) return r;
      return { left: r.left, right: r.right, top, bottom, width: r.width, height: bottom - top };
    }
    // A field as the user types into it: its box but the sides of its padding where the page lays
    // boxes of its own (a password's eye, a code's "Apply", a date's calendar, a search's icon),
    // which lie over no text. One over its text area is over it.
    const TYPED_IN = /^(text|search|email|password|tel|url|number|date|datetime-local|month|week|time)$/;
    function textAreaOf(n, r) {
      if (n.localName !== 'textarea' && !(n.localName === 'input' && TYPED_IN.test(n.type))) return r;
      const s = styleOf(n), px = (v) => parseFloat(v) || 0;
      const sx = n.offsetWidth ? r.width / n.offsetWidth : 1;
      const inner = { left: r.left + (px(s.borderLeftWidth) + px(s.paddingLeft)) * sx, right: r.right - (px(s.borderRightWidth) + px(s.paddingRight)) * sx };
      if (inner.right - inner.left < 4) return r;
      const out = { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      // Looked for among what the boxes round it hold, as pages wrap a field and its controls.
      const looked = new Set();
      for (let up = n.parentElement, level = 0; up && level < 2; up = up.parentElement, level++) {
        for (const c of firstOf(up.querySelectorAll('*'), 64)) {
          if (looked.has(c) || c === n || c.contains(n) || n.contains(c)) continue;
          looked.add(c);
          const b = c.getBoundingClientRect();
          if (!solid(b) || b.right <= r.left || b.left >= r.right || b.bottom <= r.top || b.top >= r.bottom) continue;
          if (b.left >= inner.right - 1) out.right = Math.min(out.right, b.left);
          else if (b.right <= inner.left + 1) out.left = Math.max(out.left, b.right);
        }
      }
      return Object.assign(out, { width: out.right - out.left, height: out.bottom - out.top });
    }
    // How wide `text` is drawn in the font of `n`, in its own pixels (as its layout gives them,
    // before any transform).
    const textWidth = (n, text) => widthOf(styleOf(n), text);
    // Where a control that draws its words itself (a button input, a list box) lays out its one line
    // of them inside its box `within`: as wide as they are, give or take half a letter's height each
    // side, and one line high, placed as the control aligns them. A box much wider than its words (a
    // wide button, a list as wide as its longest option) still shows them whole.
    function drawnLine(n, within, text) {
      const b = n.getBoundingClientRect(), s = styleOf(n), size = parseFloat(s.fontSize) || 16;
      const sx = n.offsetWidth ? b.width / n.offsetWidth : 1, sy = n.offsetHeight ? b.height / n.offsetHeight : 1;
      const room = within.right - within.left, tall = within.bottom - within.top;
      const w = Math.max(0, Math.min(room, (textWidth(n, fold(text)) + size) * sx)), h = Math.max(0, Math.min(tall, size * 1.5 * sy));
      const align = s.textAlign, rtl = s.direction === 'rtl';
      const left = /center$/.test(align) ? within.left + (room - w) / 2
        : /right$/.test(align) || (align === 'end' && !rtl) || (align === 'start' && rtl) ? within.right - w : within.left;
      const top = within.top + (tall - h) / 2;
      return { left, top, right: left + w, bottom: top + h };
    }
    // How large the glyphs of a box's text are drawn, in its document's pixels: its font size through
    // the transforms of every box that holds it, in the direction they shrink it most (a box squashed
    // to a line or a sliver draws words no one reads, however many of their pixels reach the screen).
    function glyphSize(n) {
      const size = parseFloat(styleOf(n).fontSize) || 0;
      let m = new DOMMatrix();
      for (let looked = 0; n && n.nodeType === 1 && looked < 512; n = parentOf(n), looked++) {
        const s = styleOf(n);
        let own = null;
        try {
          if (s.transform && s.transform !== 'none') own = new DOMMatrix(s.transform);
          if (s.scale && s.scale !== 'none') {
            const [x, y = x] = s.scale.split(' ').map(parseFloat);
            own = (own || new DOMMatrix()).scale(x, y);
          }
        } catch (e) { return 0; }
        if (own) m = own.multiply(m);
      }
      return size * Math.min(Math.hypot(m.m11, m.m12), Math.hypot(m.m21, m.m22));
    }
    const REPLACED = /^(img|svg|canvas|video|audio|picture|object|embed|iframe|input|select|textarea|meter|progress|math)$/;
    // Whether a box draws a picture behind (or in place of) its words: one may show other words.
    // Its colour, a fade or a frame is no picture.
    function picturedBehind(el) {
      const s = styleOf(el), back = s.backgroundImage || 'none';
      return (back !== 'none' && (PICTURED_MASK.test(back) || back.split(/gradient\(/).length > 3)) || s.borderImageSource !== 'none' || replacedByPicture(el);
    }
    const replacedByPicture = (el) => { const c = styleOf(el).content; return !!c && c !== 'normal' && c !== 'none'; };
    // Whether a box inside what draws words paints anything but its text.
    function paintsMoreThanText(n) {
      if (REPLACED.test(n.localName) || picturedBehind(n)) return true;
      const s = styleOf(n), px = (v) => parseFloat(v) || 0;
      if (s.backgroundImage !== 'none' || alphaOf(s.backgroundColor) > 0 || s.boxShadow !== 'none' || s.borderImageSource !== 'none') return true;
      if ((s.filter && s.filter !== 'none') || (s.backdropFilter && s.backdropFilter !== 'none') || (s.webkitBackdropFilter && s.webkitBackdropFilter !== 'none')) return true;
      if (s.outlineStyle !== 'none' && px(s.outlineWidth) > 0) return true;
      for (const side of ['Top', 'Right', 'Bottom', 'Left'])
        if (s[`border${side}Style`] !== 'none' && px(s[`border${side}Width`]) > 0 && alphaOf(s[`border${side}Color`]) > 0) return true;
      return false;
    }
    // A shape or picture the page cuts or draws what shows words through (an SVG clip path, mask or
    // filter, a mask picture, a path): its marks are what the user sees there, whatever the words
    // spell, and they may spell other words. Looked for from each box holding the words (`holders`,
    // inside `el`) up to the document; a plain shape, a fade or a frame is no such thing.
    const SHAPED_CLIP = /url\(|path\(|shape\(/i, PICTURED_MASK = /url\(|image\(|image-set\(|cross-fade\(|element\(|canvas\(|paint\(/i;
    function shapedBy(el, holders) {
      const looked = new Set();
      const up = (n, stop) => {
        for (let steps = 0; n && n.nodeType === 1 && n !== stop && steps < 512; n = parentOf(n), steps++) {
          if (looked.has(n)) return null;
          looked.add(n);
          const s = styleOf(n);
          const clip = s.clipPath || '', filter = s.filter || '';
          if (SHAPED_CLIP.test(clip) || (clip.startsWith('polygon(') && clip.split(',').length > 12)) return 'a clip path';
          for (const m of [s.maskImage, s.webkitMaskImage, s.webkitMaskBoxImageSource, s.maskBorderSource]) {
            if (m && m !== 'none' && (PICTURED_MASK.test(m) || m.split(/gradient\(/).length > 3)) return 'a mask';
          }
          if (/url\(/i.test(filter)) return 'a filter';
        }
        return null;
      };
      for (const h of holders) {
        const found = up(h, el);
        if (found) return found;
      }
      return up(el, null);
    }
    // How many boxes hold each box on the way down to `el`, as its chain goes: the view hides the
    // boxes beside a crowded way from sight rather than making each transparent.
    function crowdOf(el) {
      const out = [];
      for (let n = el; n && n !== document.documentElement; n = n.parentElement) out.push(n.parentElement ? n.parentElement.childElementCount : 0);
      return out.reverse();
    }
    // What the document's own styles ask transitions of, anywhere, by the properties they name: in
    // the sheets it reads (and those they import) and its boxes' style attributes. A sheet it cannot
    // read, a name left to a variable, or more rules than are read here ask for all.
    function declaredTransitions() {
      const names = new Set();
      // By its declarations, not its whole text: a large site's sheets hold thousands of rules.
      const add = (style) => {
        const given = style.getPropertyValue('transition') || style.transitionProperty || style.transitionDuration || style.transitionDelay;
        if (!given) return;
        const list = style.transitionProperty;
        if (!list || /var\(/i.test(given)) names.add('all');
        else for (const n of list.split(',')) names.add(n.trim());
      };
      let looked = 0;
      const inSheet = (sheet, depth) => {
        let rules = null;
        try { rules = sheet && sheet.cssRules; } catch (e) { /* another site's sheet */ }
        if (rules && depth < 16) inRules(rules, depth);
        else names.add('all');
      };
      // Rules nest (media, layers, keyframes) and sheets import sheets, whose rules count as theirs.
      const inRules = (rules, depth) => {
        for (const r of rules) {
          if (++looked > 20000) { names.add('all'); return; }
          if (r.style) add(r.style);
          if (r.cssRules) inRules(r.cssRules, depth);
          else if (r instanceof CSSImportRule) inSheet(r.styleSheet, depth + 1);
        }
      };
      for (const sheet of [...document.styleSheets, ...(document.adoptedStyleSheets || [])]) inSheet(sheet, 0);
      const inline = document.querySelectorAll('[style*="transition" i]');
      if (inline.length > 200) names.add('all');
      else for (const el of inline) add(el.style);
      names.delete('none');
      return names;
    }
    // Whether the page eases (by a transition or its delay) anything the view's sheets change for
    // the pictures of `kept`: the opacity of the boxes beside the way to each and of what holders
    // generate, and the holders' look; beside a crowded way, whether all the holder holds is seen or
    // not (`declared`: what the document's styles ease). Only then must a calm sheet hold those back
    // as the page comes back after the pictures. (What is kept is pictured last with its own
    // transitions off.)
    function easesWhatIsPictured(kept, declared) {
      const eases = (el, pseudo, props) => {
        const s = getComputedStyle(el, pseudo);
        const names = s.transitionProperty.split(','), lasts = s.transitionDuration.split(','), waits = s.transitionDelay.split(',');
        return names.some((n, i) => {
          const name = n.trim(), last = parseFloat(lasts[i % lasts.length]) || 0, wait = parseFloat(waits[i % waits.length]) || 0;
          return Math.max(last, 0) + wait > 0 && (name === 'all' || props.some((p) => name === p || name.startsWith(p + '-')));
        });
      };
      const way = new Set();
      for (const k of kept) for (let n = k; n; n = n.parentElement) way.add(n);
      for (const n of way) {
        if (kept.includes(n)) continue;
        const crowded = n.childElementCount > 24;
        if (crowded && (declared.has('all') || declared.has('visibility') || eases(n, null, ['visibility']))) return true;
        if (eases(n, null, ['background', 'box-shadow', 'border', 'outline']) || eases(n, '::before', ['opacity']) || eases(n, '::after', ['opacity'])) return true;
        if (!crowded) for (const c of n.children) if (!way.has(c) && eases(c, null, ['opacity'])) return true;
      }
      return false;
    }
    // The labels the user reads as a control's name, in this document, drawn, with words of their own.
    // Those in its shadow trees count; those whose words lie in `sight` (all but a tenth of them) are
    // judged, the others are away, wholly or partly. A label whose only words are drawn where this
    // script cannot look is unread.
    function namingLabels(el, shown, sight) {
      const out = { judged: [], away: [], unread: null };
      const looked = new Set();
      for (const l of [...labelsOf(el), ...byIds(el, 'aria-labelledby')]) {
        if (looked.has(l) || l === el || l === shown || isHiddenDeep(l)) continue;
        looked.add(l);
        const words = wordsOf(l, true);
        if (!words) {
          if (!out.unread && drawsUnread(l)) out.unread = l;
          continue;
        }
        const host = documentHost(l), chain = host && chainOf(host);
        if (!words.rect || !chain) continue;
        if (!inSight(words.rect, sight, 0.9, l)) {
          // Wholly before the document's start, where no scrolling brings it, a label is tucked away
          // for assistive technology, as one in a box of a pixel is.
          const r = words.rect;
          if (r.right + scrollX <= 0 || r.bottom + scrollY <= 0) continue;
          out.away.push({ el: l, words, partly: inSight(r, sight, 0) });
          continue;
        }
        // The view's sheets reach the words a box in a shadow tree generates only as the host's.
        if (host !== l) words.generated = [];
        out.judged.push({ el: l, chain, crowd: crowdOf(host), tags: tagsOf(host), words, inTree: host !== l });
        if (out.judged.length === 4) break;
      }
      return out;
    }
    // Controls the engine draws in its own look, whose strokes it paints see-through by design: the
    // pictures cannot tell their strength from their paint, so it is read from the page instead.
    // Buttons are not among them: the engine's look of one is solid, and a styled one is the page's.
    const THEMED = /^(input|select|textarea|meter|progress)$/;
    const themed = (el) => THEMED.test(el.localName) && !(el.localName === 'input' && /^(button|submit|reset|image)$/.test(el.type)) &&
      (styleOf(el).appearance || styleOf(el).webkitAppearance || 'none') !== 'none';
    // How strongly the page lays a box over what is behind it: the opacity of it and of every box
    // that holds it, filters' opacity() included, in its own document (the documents around a frame
    // give theirs for the frame's box).
    // Half strength is a common look for a secondary control (a dialog's close button) and still
    // reads plainly; under two fifths what is behind shows through more than the control.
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
    // The engine fills a ticked box or a chosen radio with the page's accent colour: a see-through
    // one draws the control as faintly as an opacity would.
    function accentOf(el) {
      if (el.localName !== 'input' || !/^(checkbox|radio)$/.test(el.type)) return 1;
      const accent = styleOf(el).accentColor;
      return !accent || accent === 'auto' ? 1 : alphaOf(accent);
    }
    // Where a control without words draws its icon: inside its border, or all of it when that is all
    // it has. A frame round it does not name it.
    function marksOf(el) {
      const b = el.getBoundingClientRect(), s = styleOf(el), px = (v) => parseFloat(v) || 0;
      const inner = { left: b.left + px(s.borderLeftWidth), top: b.top + px(s.borderTopWidth), right: b.right - px(s.borderRightWidth), bottom: b.bottom - px(s.borderBottomWidth) };
      return inner.right > inner.left && inner.bottom > inner.top ? inner : b;
    }
    // Whether a custom element in `el` (or it) is laid out with an area, has no shadow tree open to
    // this script and lays out nothing of what it holds itself (one with no shadow tree at all, a
    // wrapper round an icon, does): what it draws in the tree closed to the script, words too,
    // cannot be read.
    function drawsClosed(el) {
      const range = document.createRange();
      const laidOut = (c) => {
        if (c.nodeType === 1) return c.getClientRects().length > 0;
        if (c.nodeType !== 3 || !/\S/.test(c.data)) return false;
        range.selectNodeContents(c);
        return range.getClientRects().length > 0;
      };
      const stack = [el];
      for (let looked = 0; stack.length && looked < 500; looked++) {
        const n = stack.pop();
        if (n.nodeType !== 1) continue;
        if (n.localName.includes('-') && !n.shadowRoot && solid(n.getBoundingClientRect()) && !isHiddenDeep(n) &&
            !Array.from(n.childNodes).some(laidOut)) return true;
        for (const c of childNodesOf(n)) stack.push(c);
      }
      return false;
    }
    // The outermost box of the document that holds `n`, through the shadow trees between.
    function documentHost(n) {
      for (let looked = 0; n && n.getRootNode() !== document && looked < 64; looked++) {
        const root = n.getRootNode();
        n = root instanceof ShadowRoot ? root.host : null;
      }
      return n && n.getRootNode() === document ? n : null;
    }
    // Whether `n` is `box` or lies in it as it is rendered (a slotted box in the slot's place).
    function renderedIn(n, box) {
      for (let looked = 0; n && looked < 512; n = parentOf(n), looked++) if (n === box) return true;
      return false;
    }
    // Whether a label draws what this script cannot read: a custom element laid out with an area whose
    // own shadow tree is closed to it.
    function drawsUnread(l) {
      const stack = [l];
      for (let looked = 0; stack.length && looked < 500; looked++) {
        const n = stack.pop();
        if (n.nodeType !== 1) continue;
        if (n !== l && n.localName.includes('-') && !n.shadowRoot && solid(n.getBoundingClientRect()) && !isHiddenDeep(n)) return true;
        for (const c of childNodesOf(n)) stack.push(c);
      }
      return false;
    }
    // Whether words laid out in `r` lie in `sight`, but for a tenth of them (or, with `part` 0, any).
    // Words past the edge of a box that cuts off what overflows it are not drawn, so only its part counts.
    function inSight(r, sight, part = 0.9, box = null) {
      let all = { x: r.left, y: r.top, w: r.right - r.left, h: r.bottom - r.top };
      const s = box && styleOf(box);
      if (s && (s.overflowX !== 'visible' || s.overflowY !== 'visible')) {
        const b = box.getBoundingClientRect();
        all = meet(all, { x: b.left, y: b.top, w: b.width, h: b.height }) || all;
      }
      const seen = meet(all, sight);
      return !!seen && seen.w * seen.h >= all.w * all.h * part;
    }
    // In the shadow trees between the document and the boxes kept (the target, the labels there that
    // name it), the boxes beside the way to them: the script makes these transparent itself.
    function besideTheWay(kept) {
      const way = new Set();
      for (const k of kept) for (let n = k, looked = 0; n && n.getRootNode() !== document && looked < 512; looked++) {
        way.add(n);
        n = n.parentElement || n.getRootNode().host;
      }
      const out = new Set();
      for (const n of way) {
        const p = n.parentElement, root = n.getRootNode();
        for (const s of p ? p.children : [...root.children, ...root.host.children])
          if (!way.has(s) && !kept.some((k) => renderedIn(s, k))) out.add(s);
      }
      return [...out];
    }
    // Marks for the view's one sheet of pictures: boxes of the main document this script names for
    // an act's pictures, by their part in them, under an attribute whose name the view keeps to itself
    // and gives only as it asks for each picture (`morvanePaintStage`, in this script's world alone).
    // The target is "t", a label kept with it "l", a box on the way to one "h", or "c" where it holds
    // many, and a box on the way held by one of those "w" as well; each mark, and the root's, names
    // the picture too. A page that changes a mark or what is kept while they stand, or restyles what
    // is kept, leaves its pictures unchecked.
    const marking = new Map();
    // What draws a kept box's look (and what it holds), but what the page's own animations move.
    const KEPT_LOOK = ['display', 'visibility', 'content', 'backgroundImage', 'borderImageSource', 'maskImage', 'clipPath', 'font', 'letterSpacing'];
    const KEPT_MOVING = ['opacity', 'transform', 'filter', 'backgroundColor', 'boxShadow', 'color', 'webkitTextFillColor', 'textShadow'];
    function keptLook(kept) {
      const out = [];
      for (const k of kept.flatMap((k) => [k, ...firstOf(k.querySelectorAll('*'), 16)])) {
        const still = !k.getAnimations({ subtree: true }).length;
        for (const pseudo of [null, '::before', '::after']) {
          const st = getComputedStyle(k, pseudo);
          for (const p of KEPT_LOOK) out.push(st[p]);
          if (still) for (const p of KEPT_MOVING) out.push(st[p]);
        }
      }
      return out.join('\n');
    }
    // `areas`, when given, are the boxes the view cuts from its pictures: a crowded holder is then
    // pictured near them only ("n"), its boxes that lie over them hidden from sight ("v") and the rest
    // left as they are, which spares restyling all it holds twice a step. What else paints there is
    // seen in the picture with the kept boxes hidden too, and the view then answers "leaked": the
    // pictures are taken again with the holder hidden whole ("c"), as they are without `areas`.
    function planMarks(token, target, labels, areas) {
      // A label that holds its control is kept whole, the control with it; what a kept box holds is no holder.
      const kept = [target, ...labels.filter((l) => l !== target)];
      const marks = new Map(kept.map((k, i) => [k, (i ? 'l' : 't') + (eases(getComputedStyle(k)) ? ' kt' : '')]));
      const near = !!areas;
      for (const k of kept) {
        for (let n = k.parentElement; n && n !== document.documentElement; n = n.parentElement) {
          if (marks.has(n) || kept.some((o) => o.contains(n))) continue;
          marks.set(n, n.childElementCount <= crowdedBoxes ? ['h', ...ownPaint(n, 'h')].join(' ') : near ? 'n' : 'c');
        }
      }
      let over = 0;
      if (near) {
        const meets = (b) => areas.some((a) => b.right > a.left - NEAR && b.left < a.right + NEAR && b.bottom > a.top - NEAR && b.top < a.bottom + NEAR);
        for (const [n, m] of [...marks]) {
          if (m !== 'n') continue;
          // Those beside the way in the page's order: one laid out further off that paints there
          // anyway leaks, and is seen to.
          // Walked from each box on the way, never through all the holder holds (a long table's rows).
          const beside = new Set();
          for (const c of marks.keys()) {
            if (c.parentElement !== n) continue;
            beside.add(c);
            for (let s = c.previousElementSibling, k = 0; s && k < NEAR_ORDER; s = s.previousElementSibling, k++) beside.add(s);
            for (let s = c.nextElementSibling, k = 0; s && k < NEAR_ORDER; s = s.nextElementSibling, k++) beside.add(s);
          }
          for (const c of beside) {
            if (marks.has(c) || kept.some((k) => c.contains(k))) continue;
            if (meets(c.getBoundingClientRect()) && ++over <= NEAR_BOXES) marks.set(c, 'v');
          }
          marks.set(n, ['n', ...ownPaint(n, 'n')].join(' '));
        }
      }
      // Many boxes over the kept ones: the holder is hidden whole after all.
      if (over > NEAR_BOXES) return planMarks(token, target, labels, null);
      const crowds = new Set([...marks].filter(([, m]) => m === 'c').map(([n]) => n));
      for (const [n, m] of marks) if (crowds.has(n.parentElement)) marks.set(n, m + ' w');
      marking.set(token, { marks, kept, stages: [], name: null, watch: null, look: null, changed: false });
      return near && [...marks.values()].some((m) => m.split(' ')[0] === 'n');
    }
    // What a box paints of its own, as the marks (after `part`) that make a holder paint none of it,
    // and whether it eases ("t"): changing what the page does not paint anyway restyles, beside a
    // long table, all the table holds.
    function ownPaint(n, part) {
      const s = getComputedStyle(n), out = [];
      if (s.backgroundImage !== 'none' || alphaOf(s.backgroundColor) > 0) out.push('b');
      if (s.boxShadow !== 'none') out.push('x');
      if (['Top', 'Right', 'Bottom', 'Left'].some((side) => !/^(none|hidden)$/.test(s[`border${side}Style`]) && parseFloat(s[`border${side}Width`]) > 0)) out.push('d');
      if (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0) out.push('o');
      if (['::before', '::after'].some((p) => !/^(none|normal)$/.test(getComputedStyle(n, p).content))) out.push('p');
      if (eases(s)) out.push('t');
      return out.map((m) => part + m);
    }
    const eases = (s) => s.transitionDuration.split(',').some((d) => parseFloat(d) > 0);
    // How far from the areas a box counts as lying over them (the view rounds them out to its pixels),
    // how many such boxes a holder pictured near them may hide, and how far from the way in the
    // holder's order they are looked for.
    const NEAR = 4, NEAR_BOXES = 64, NEAR_ORDER = 24;
    const crowdedBoxes = 24;
    // The kept boxes' marks go under an attribute of their own (the view's name and "k"): rules for
    // what they hold key on it, and a change of a holder's mark then has the engine look through
    // nothing but the boxes the holder holds next.
    const keptMark = (name) => name + 'k';
    // A crowded holder's mark goes under a third: rules that name the boxes a holder holds next key on
    // the holders' name, and a change of it has the engine look again at every box such a holder holds.
    const crowdMark = (name) => name + 'c';
    // A crowded holder pictured near the kept boxes goes under a fourth, which no rule for what it
    // holds keys on at all: a change of it restyles the holder alone.
    const nearMark = (name) => name + 'n';
    window.morvanePaintStage = (token, stage, name) => {
      const plan = marking.get(token);
      if (!plan || !/^data-[a-z0-9]+$/.test(name)) return 'unknown';
      const root = document.documentElement, kname = keptMark(name), cname = crowdMark(name), nname = nearMark(name);
      const attr = (m) => (m[0] === 't' || m[0] === 'l' || m[0] === 'v' ? kname : m[0] === 'c' ? cname : m[0] === 'n' ? nname : name);
      // Each mark names the picture as well as its part in it, and so does the root: a rule keyed on
      // the root alone would have the engine look through every box of the page at each change.
      const stageAll = (which) => {
        for (const [n, m] of plan.marks) n.setAttribute(attr(m), which ? m + ' ' + which : m);
        if (which) root.setAttribute(name, which); else root.removeAttribute(name);
      };
      const unmark = () => {
        for (const n of plan.marks.keys()) for (const a of [name, kname, cname, nname]) n.removeAttribute(a);
        root.removeAttribute(name);
      };
      if (stage === 'end' || stage === 'end calm') {
        marking.delete(token);
        const records = plan.watch ? plan.watch.takeRecords() : [];
        if (plan.watch) plan.watch.disconnect();
        if (records.length) plan.changed = true;
        // Back to the page's own looks with its transitions held, worked out once, then no mark at all.
        if (plan.name) {
          if (stage === 'end calm') {
            // All a crowded holder holds comes back into sight with it.
            stageAll('calm');
            void getComputedStyle(root).opacity;
          } else {
            stageAll(null);
          }
          if (keptLook(plan.kept) !== plan.look) plan.changed = true;
          unmark();
        }
        return plan.changed || !plan.name ? 'changed' : 'kept ' + plan.stages.join(' ');
      }
      if (!/^(bare|alone|unwritten|emptied)$/.test(stage)) return 'unknown';
      if (!plan.name) {
        plan.name = name;
        plan.look = keptLook(plan.kept);
        const marked = (n) => [name, kname, cname, nname].some((a) => n.hasAttribute(a));
        if (marked(root)) plan.changed = true;
        for (const n of plan.marks.keys()) if (!n.isConnected || marked(n)) plan.changed = true;
        plan.watch = new MutationObserver(() => {});
        plan.watch.observe(document, { subtree: true, attributes: true, attributeFilter: [name, kname, cname, nname] });
        for (const k of plan.kept) plan.watch.observe(k, { subtree: true, childList: true, attributes: true, characterData: true });
      } else if (plan.watch && plan.watch.takeRecords().length) {
        plan.changed = true;
      }
      stageAll(stage);
      // The records of the marks' own changes are not ours to miss later.
      if (plan.watch) plan.watch.takeRecords();
      plan.stages.push(stage);
      return 'staged';
    };
    // What this script cannot look into (a cover in a closed shadow root, another site's frame, a
    // filter) still paints over the target: the view compares its pictures of the target's box as
    // the user sees it with the target alone on its page, and only "seen" lets the step go on. The
    // words that name the target (its own, and for a value the label beside it) must reach the
    // screen as drawn glyphs. In the main document the pictures are made under the view's one sheet
    // by marks set once the screen is pictured (a page that changes them, or what is kept, while they
    // stand leaves the step unchecked); in a frame by style sheets of the user's the view adds
    // itself, which no selector or observer in the page sees; a page script that reads styles while
    // they are taken can, and after them until the calm sheet goes, which happens before the
    // verdict is used. Only for a target inside a shadow tree are it and the boxes beside it and its
    // labels there made transparent from here. No answer is a refusal.
    // `aimed`, when given, is the step's aim at `el` just now, with nothing run in between.
    async function paintedSight(token, el, type, aimed) {
      if (!laidOut()) throw paintBusy(el, 'its page has not been laid out in a view');
      const around = lib.sight();
      const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.morvanePaint;
      if (!h) throw paintBusy(el, 'the view gives no pictures of this page');
      let a;
      // What the script already knows the step reports in its own way (a field still takes a value).
      try { a = aimed || aim(el); } catch (e) { return; }
      // Aimed at through its label, it is judged by what the user sees there: the label.
      let shown = a.via ? a.via : a.target === el || el.contains(a.target) || composedContains(el, a.target) ? el : a.target;
      // A box that lays out only its contents is judged by the one the pointer lands on.
      if (styleOf(shown).display === 'contents') shown = a.target;
      const box = hitBox(shown);
      if (!box || styleOf(shown).display === 'contents') throw paintBusy(el, 'it has no box of its own to picture');
      // Words wrapped onto more lines are judged by the line the pointer aims at, not by the box round
      // all of them, which holds the other words of those lines.
      const wraps = styleOf(shown).display === 'inline' && shown.getClientRects().length > 1;
      const whole = wraps ? box.r : shown.getBoundingClientRect(), r = textAreaOf(shown, lineOf(shown, solid(whole) ? whole : box.r));
      let place = meet({ x: r.left, y: r.top, w: r.width, h: r.height }, { x: 0, y: 0, w: innerWidth, h: innerHeight });
      // The outermost box of the target's document that holds it.
      const host = documentHost(shown);
      if (!host) throw paintBusy(el, 'it lies outside any document the view pictures');
      const chain = chainOf(host);
      const docs = [];
      if (!isMain) {
        if (!around || around.unknown || !around.up || !around.vv || !around.docs.length || around.docs.some((d) => !d || !d.chain)) {
          throw paintBusy(el, 'the page around its frame does not say where the frame lies');
        }
        place = meet(place, around.visible);
        docs.push(...around.docs);
      }
      const media = isMain ? '' : thisViewport();
      if (!place || !chain) throw paintBusy(el, 'its place among the page\'s boxes cannot be given to the view');
      if (media === null) throw paintBusy(el, 'its frame cannot be told apart from the page\'s other frames');
      // Boxes in this frame's viewport, as the view places them.
      const toView = (b) => {
        if (isMain) return b;
        const q = around.up(b);
        return { x: Math.min(q.x, q.x + q.w), y: Math.min(q.y, q.y + q.h), w: Math.abs(q.w), h: Math.abs(q.h) };
      };
      const rectOf = (w) => (w && w.rect ? toView({ x: w.rect.left, y: w.rect.top, w: w.rect.right - w.rect.left, h: w.rect.bottom - w.rect.top }) : { x: 0, y: 0, w: 0, h: 0 });
      // Drawn at under two fifths of its strength, what is behind it shows more plainly than it does.
      const strength = strengthOf(shown) * accentOf(shown) * (isMain ? 1 : around.strength);
      if (!(strength >= FAINTEST)) throw new Error(`${describe(el)} is drawn too faintly to be seen, so the user can't see it and it can't be clicked`);
      const own = wordsOf(shown);
      if (own && !own.generated) throw paintBusy(el, 'it generates words in a box the view cannot tell apart');
      // Its words drawn past its box (a count badge on an icon's corner) are pictured whole.
      if (isMain && own && own.rect && place) {
        const w = own.rect, x0 = Math.min(place.x, w.left), y0 = Math.min(place.y, w.top);
        const grown = { x: x0, y: y0, w: Math.max(place.x + place.w, w.right) - x0, h: Math.max(place.y + place.h, w.bottom) - y0 };
        place = meet(grown, { x: 0, y: 0, w: innerWidth, h: innerHeight }) || place;
      }
      if (own && own.generated.length > 32) throw paintBusy(el, 'it generates more words than can be checked');
      // Without words of its own, a control is named to the user by what it draws: drawn where the
      // script cannot look, that may say anything.
      if (!own && drawsClosed(shown)) {
        throw new Error(`${describe(el)} draws what it shows where Morvane can't read it (in a part of the page closed to its script), so what it is can't be told and it can't be clicked; take a screenshot, or ask the user to do this step`);
      }
      // A frame drawn smaller by the page around it draws its words smaller too.
      const frameScale = isMain ? 1 : Math.min(Math.abs(around.sx) || 1, Math.abs(around.sy) || 1);
      if (own) own.size *= frameScale;
      // Words drawn smaller than this are a line or a smudge to the user, not words.
      if (own && own.size < SMALLEST_WORDS) {
        throw new Error(`${describe(el)} draws its words too small to be read, so the user can't tell what it is and it can't be clicked; take a screenshot, or ask the user to do this step`);
      }
      // Where the words it draws and the page's name for it differ, or the page cuts them short, the
      // step goes on: the snapshot and the answer name it by what the user reads (page-agent.js).
      const inTree = shown.getRootNode() === document;
      const sight = isMain ? { x: 0, y: 0, w: innerWidth, h: innerHeight } : meet({ x: 0, y: 0, w: innerWidth, h: innerHeight }, around.visible);
      if (own && own.rect && !inSight(own.rect, sight, 0.9, shown)) {
        throw new Error(`${describe(el)} shows its words only partly where the user can see them (the rest lies out of sight), so the user can't tell what it is and it can't be clicked; scroll it into view, or ask the user to do this step`);
      }
      const naming = LABELLED.has(type) ? namingLabels(el, shown, sight) : { judged: [], away: [], unread: null };
      const labels = naming.judged;
      // What names it must be where the user sees it, or the user can't tell what it is.
      if (!labels.length && naming.unread) {
        throw new Error(`${describe(el)} is named by a label whose words Morvane can't read (the page draws them where its script can't look), so what it is can't be told and it can't be clicked; take a screenshot, or ask the user to do this step`);
      }
      if (!labels.length && naming.away.length) {
        const away = naming.away[0];
        throw new Error(`${describe(el)} is named by the label ${quote(cut(fold(away.words.text), 40))}, which lies ${away.partly ? 'partly ' : ''}out of sight, so the user can't tell what it is and it can't be clicked; scroll so that both are in sight, or ask the user to do this step`);
      }
      if (labels.some((l) => !l.words.generated || l.words.generated.length > 32)) throw paintBusy(el, 'a label naming it generates words that cannot be checked');
      for (const l of labels) l.words.size *= frameScale;
      const smallLabel = labels.find((l) => l.words.size < SMALLEST_WORDS);
      if (smallLabel) throw new Error(`${describe(el)} is named by the label ${quote(cut(fold(smallLabel.words.text), 40))}, which draws its words too small to be read, so the user can't tell what it is and it can't be clicked; take a screenshot, or ask the user to do this step`);
      // Words drawn through a shape the page supplies read as that shape does.
      const shaped = (what) => `draws its words through ${what} the page supplies, which can make them read as other words, so the user can't tell what it is and it can't be clicked; take a screenshot, or ask the user to do this step`;
      if (own && own.through) throw new Error(`${describe(el)} ${shaped(own.through)}`);
      const shapedLabel = labels.find((l) => l.words.through);
      if (shapedLabel) throw new Error(`${describe(el)} is named by the label ${quote(cut(fold(shapedLabel.words.text), 40))}, which ${shaped(shapedLabel.words.through)}`);
      // The view's sheets reach the words a box in this document generates, not one in a shadow tree.
      docs.push(Object.assign({ chain, media, tags: tagsOf(host) }, own && inTree ? { generated: own.generated } : {}, inTree ? { crowd: crowdOf(host) } : {}));
      place = toView(place);
      const vv = isMain ? window.visualViewport : null;
      Object.assign(place, isMain ? { vvx: vv ? vv.offsetLeft : 0, vvy: vv ? vv.offsetTop : 0 } : { vvx: around.vv.x, vvy: around.vv.y });
      const asked = Object.assign({ token, docs }, place);
      if (own) asked.words = rectOf(own);
      // A list or a button input draws one line of its own words: how much of its box they fill says nothing.
      if (own && own.line) asked.line = true;
      if (themed(shown)) asked.themed = true;
      // A control without words is judged by how strongly its icon is drawn, not by a few solid pixels beside it.
      else if (!own) asked.marks = rectOf({ rect: marksOf(shown) });
      if (labels.length) asked.labels = labels.map((l) => Object.assign({ chain: l.chain, crowd: l.crowd, tags: l.tags, generated: l.words.generated }, rectOf(l.words)));
      // What the page eases must not play back after the pictures; with nothing to hold back, no
      // calm. Words unwritten for a picture are those of all the kept boxes hold: not looked through.
      // What else the words' boxes paint is told from the words by a picture with them unwritten.
      if ((own && !own.plain) || labels.some((l) => !l.words.plain)) asked.unwrite = true;
      const unwrites = !!asked.unwrite || (own && own.generated.length > 0) || labels.some((l) => l.words.generated.length > 0);
      if (isMain && inTree) {
        const declared = declaredTransitions();
        if (!declared.size || (!unwrites && !easesWhatIsPictured([host, ...labels.map((l) => l.el)], declared))) asked.calm = false;
      }
      // In the main document, the view pictures it under its one sheet, by marks on the boxes kept and
      // on the way to them; words generated in a kept box keep their own fill only under sheets made for them.
      if (isMain && inTree && docs.length === 1 && (!own || !own.generated.length) && labels.every((l) => !l.words.generated.length)) {
        asked.marked = true;
        const areas = [r, own && own.rect, ...labels.map((l) => l.words.rect)].filter(Boolean);
        if (planMarks(token, host, labels.map((l) => documentHost(l.el)).filter(Boolean), areas)) asked.near = true;
      }
      const ask = (step) => Promise.race([h.postMessage(Object.assign({}, asked, { step })).catch(() => null), sleep(9000).then(() => null)]);
      let verdict = null;
      try {
        if (inTree) {
          verdict = await ask('look');
          if (verdict === 'leaked' && asked.near) {
            // Something beside the way paints where the kept boxes lie: hide what holds it whole.
            delete asked.near;
            planMarks(token, host, labels.map((l) => documentHost(l.el)).filter(Boolean), null);
            verdict = await ask('look');
          }
        } else {
          // In a shadow tree: the screen, then without the target, then the target alone, then its
          // words unwritten.
          // Labels in a shadow tree are kept with the target, and their words unwritten with its.
          const written = labels.filter((l) => l.inTree).map((l) => l.el).filter((n) => n.style);
          const beside = besideTheWay([shown, ...written]).filter((n) => n.style);
          const touched = [shown, ...beside, ...written];
          const had = touched.map((n) => [n, n.getAttribute('style')]);
          const hide = (n) => { n.style.setProperty('transition', 'none', 'important'); n.style.setProperty('opacity', '0', 'important'); };
          try {
            if (await ask('screen') === 'taken') {
              hide(shown);
              if (await ask('bare') === 'taken') {
                shown.setAttribute('style', had[0][1] === null ? 'transition:none !important' : had[0][1] + ';transition:none !important');
                beside.forEach(hide);
                if (await ask('alone') === 'taken') {
                  for (const n of [shown, ...written]) n.style.setProperty('-webkit-text-fill-color', 'transparent', 'important');
                  verdict = await ask('unwritten');
                }
              }
            }
          } finally {
            for (const [n, style] of had) if (style === null) n.removeAttribute('style'); else n.setAttribute('style', style);
          }
        }
      } finally {
        // The page works out its styles with the calm sheet once, so nothing it held back plays as
        // it goes; then it goes at once.
        const plan = marking.get(token);
        if (plan) {
          // The view never ended its pictures: no mark stays.
          marking.delete(token);
          if (plan.name) {
            if (plan.watch) plan.watch.disconnect();
            for (const n of plan.marks.keys()) for (const a of [plan.name, keptMark(plan.name), crowdMark(plan.name), nearMark(plan.name)]) n.removeAttribute(a);
            document.documentElement.removeAttribute(plan.name);
          }
        }
        if (asked.calm !== false && !asked.marked) {
          void getComputedStyle(document.documentElement).opacity;
          await Promise.race([h.postMessage({ token, step: 'calm' }).catch(() => null), sleep(500)]);
        }
      }
      paintRefusal(el, shown, r, verdict, own, labels);
    }
    // What the styles of words drawn without a glyph in the pictures tell of them: "clear" when some
    // are of no fill or no size, "pale" when all are drawn in nearly the colour of their ground (as
    // white words on a light button are), nothing when neither tells why.
    function wordsUnseen(shown) {
      let pale = false, looked = 0;
      for (const n of textsOf(shown, false)) {
        if (++looked > 64) break;
        const p = n.parentElement;
        if (n.nodeType !== 3 || !p || !LETTERS.test(n.data)) continue;
        const s = styleOf(p);
        const stroked = parseFloat(s.webkitTextStrokeWidth) > 0 && alphaOf(s.webkitTextStrokeColor) >= 0.1;
        if (!(parseFloat(s.fontSize) > 0) || (alphaOf(s.webkitTextFillColor) < 0.1 && !stroked)) return 'clear';
        if (stroked || s.textShadow !== 'none') return null;
        // The ground the nearest box with a colour of its own gives them.
        let ground = null;
        for (let k = p; k && k.nodeType === 1 && k !== shown.parentElement && !ground; k = k.parentElement) {
          const bs = styleOf(k);
          if (bs.backgroundImage !== 'none') return null;
          if (rgba(bs.backgroundColor)[3] >= 0.5) ground = rgba(bs.backgroundColor);
        }
        ground = ground || backdrop(shown);
        const fill = rgba(s.webkitTextFillColor);
        if (!ground || fill[3] < 0.9) return null;
        const [a, b] = [luminance(fill), luminance(ground)];
        if ((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) >= 1.6) return null;
        pale = true;
      }
      return pale ? 'pale' : null;
    }
    // Why the user does not see the target, in the refusals' own forms; nothing when it is seen.
    function paintRefusal(el, shown, r, verdict, own, labels) {
      // Hidden, by the pictures, only where another element is drawn there: in this frame the script
      // looks for it; the documents around a frame it cannot look through.
      const box = (b) => b && { x: b.left, y: b.top, w: b.right - b.left, h: b.bottom - b.top };
      const hiddenBy = (target, b) => !isMain || !b || !!coverIn(target, box(b));
      const words = typeof verdict === 'string' ? /^label (\d) (\w+)$/.exec(verdict) : null;
      if (isMain && words && (words[2] === 'words' || words[2] === 'covered') && labels[+words[1]] && !hiddenBy(labels[+words[1]].el, labels[+words[1]].words.rect)) verdict = 'seen';
      if (verdict === 'covered' && !hiddenBy(shown, r)) verdict = 'seen';
      if (verdict === 'words' && !hiddenBy(shown, own && own.rect ? own.rect : r)) verdict = 'seen';
      if (verdict === 'seen') { unjudged.delete(el); return; }
      const what = describe(el);
      const unseen = (why) => new Error(`${what} ${why}, so the user can't see it and it can't be clicked`);
      const coverOver = (b) => {
        const c = { x: b.left + (b.right - b.left) / 2, y: b.top + (b.bottom - b.top) / 2 };
        const list = overlays(shown, { x: b.left, y: b.top, w: b.right - b.left, h: b.bottom - b.top });
        const over = overlayAt(list, c.x, c.y) || (list.length ? list[0].n : null);
        return over ? describeCover(over) : null;
      };
      if (words) {
        const label = labels[+words[1]];
        if (!label) throw paintBusy(el, 'the view judged a label it was not asked about');
        const named = `${what} is named by the label ${quote(cut(fold(label.words.text), 40))}`;
        if (words[2] === 'words' || words[2] === 'covered') {
          const cover = coverOver(label.words.rect) || 'something the page draws over its words';
          throw new Error(`${named}, and that label is under ${cover}, which the user sees in its place (a click passes through it to what it hides), so it can't be clicked; take a screenshot, or ask the user to do this step`);
        }
        const why = { faint: 'is drawn too faintly to be read', sliver: 'shows only a sliver of its words (the page cuts the rest away)' }[words[2]]
          || 'does not draw its words where the user can see them';
        throw new Error(`${named}, which ${why}, so the user can't tell what it is and it can't be clicked; take a screenshot, or ask the user to do this step`);
      }
      switch (verdict) {
        case 'covered': {
          // Named by what the script can see of it, when it can.
          const cover = coverOver({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
          throw new Error(paintedOverBy(what, cover || 'something the page draws over it', '').message);
        }
        case 'words': {
          const cover = (own && own.rect && coverOver(own.rect)) || 'something the page draws over its words';
          throw new Error(paintedOverBy(what, cover, '').message);
        }
        case 'faint': throw unseen('is drawn too faintly to be seen');
        case 'sliver': throw unseen('shows only a sliver of its words (the page cuts the rest away)');
        case 'wordless':
          if (own && own.drawn) throw new Error(`${what} draws ${quote(cut(own.drawn, 40))} in place of its own words, so the user sees another control there and it can't be clicked; take a screenshot, or ask the user to do this step`);
          if (own && !own.plain) throw new Error(`${what} draws something of its own in place of its words (a picture, or a box laid over them), so the user sees something else there and it can't be clicked; take a screenshot, or ask the user to do this step`);
          switch (wordsUnseen(shown)) {
            case 'pale': throw new Error(`${what} draws its words in nearly the colour of what is behind them, so the user can't read what it is and it can't be clicked; take a screenshot, or ask the user to do this step`);
            case 'clear': throw unseen('does not draw its words where the user can see them (they are transparent, of no size, or outside its box)');
            default: throw unseen('does not draw its words where the user can see them');
          }
        default: throw paintBusy(el, 'the view\'s pictures of it did not come, or could not be read');
      }
    }

    return { paintedSight, strengthOf, thisViewport, paintBusy };
  };
  Object.defineProperty(window, '__morvanePaintGuard', { value: guard });
})();
