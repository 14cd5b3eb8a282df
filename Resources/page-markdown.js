// The body of an async function run in the program's own world: reads the page's content into
// blocks (headings, paragraphs, list items with their depth, quotes, code, rules, pictures and
// tables) in page order and returns them as JSON text. Text is taken as the page shows it:
// source white space reads as one space, a line break as a line feed.
const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'HEAD', 'IFRAME', 'OBJECT', 'EMBED', 'SVG', 'CANVAS',
                         'INPUT', 'SELECT', 'TEXTAREA', 'BUTTON', 'VIDEO', 'AUDIO', 'MAP', 'DIALOG']);
const blockTags = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'DD', 'DETAILS', 'DIV', 'DL', 'DT', 'FIELDSET',
                           'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'LI',
                           'MAIN', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'SUMMARY', 'TABLE', 'UL']);
const blocks = [];

const isHidden = (el) => {
    if (el.hidden) return true;
    const style = getComputedStyle(el);
    return style.display === 'none' || style.visibility === 'hidden';
};
const readable = (node) => node.nodeType === Node.ELEMENT_NODE && !skipped.has(node.tagName.toUpperCase()) && !isHidden(node);
const hasText = (runs) => runs.some((r) => r.text.trim() !== '');

const run = (text, format) => {
    const r = { text };
    for (const key of ['bold', 'italic', 'code', 'href']) if (format[key]) r[key] = format[key];
    return r;
};

// The inline content of `node` into `runs`; pictures met on the way go to `pictures`. `lineBreak`
// is what a <br> or a block inside the content becomes.
const inline = (node, format, runs, pictures, lineBreak) => {
    if (node.nodeType === Node.TEXT_NODE) {
        const text = node.data.replace(/[ \t\n\r\f]+/g, ' ');
        if (text) runs.push(run(text, format));
        return;
    }
    if (!readable(node)) return;
    const tag = node.tagName.toUpperCase();
    if (tag === 'BR') return runs.push(run(lineBreak, format));
    if (tag === 'IMG') return pictures.push(node);
    const inner = Object.assign({}, format);
    if (tag === 'B' || tag === 'STRONG') inner.bold = true;
    else if (tag === 'I' || tag === 'EM') inner.italic = true;
    else if (tag === 'CODE' || tag === 'KBD' || tag === 'SAMP' || tag === 'TT') inner.code = true;
    else if (tag === 'A' && node.href) inner.href = node.href;
    const block = blockTags.has(tag);
    if (block && hasText(runs)) runs.push(run(lineBreak, format));
    for (const child of node.childNodes) inline(child, inner, runs, pictures, lineBreak);
};

const picture = (img) => {
    const src = img.currentSrc || img.src;
    if (!src) return;
    const b = { kind: 'image', src };
    if (img.alt) b.alt = img.alt;
    blocks.push(b);
};

const textBlock = (kind, el, lineBreak, extra) => {
    const runs = [], pictures = [];
    for (const child of el.childNodes) inline(child, {}, runs, pictures, lineBreak);
    if (hasText(runs)) blocks.push(Object.assign({ kind, runs }, extra));
    pictures.forEach(picture);
};

const list = (el, depth) => {
    const kind = el.tagName.toUpperCase() === 'OL' ? 'numbered' : 'bullet';
    for (const item of el.children) {
        if (item.tagName.toUpperCase() !== 'LI' || !readable(item)) continue;
        const runs = [], nested = [];
        // Pictures inside a list would end it; the item keeps its text.
        for (const child of item.childNodes) {
            if (child.nodeType === Node.ELEMENT_NODE && /^(UL|OL)$/i.test(child.tagName)) nested.push(child);
            else inline(child, {}, runs, [], ' ');
        }
        if (hasText(runs)) blocks.push({ kind, runs, level: depth });
        for (const sub of nested) if (readable(sub)) list(sub, depth + 1);
    }
};

const table = (el) => {
    const rows = [];
    for (const tr of el.rows) {
        if (!readable(tr)) continue;
        const cells = [];
        for (const cell of tr.cells) {
            const runs = [];
            if (readable(cell)) for (const child of cell.childNodes) inline(child, {}, runs, [], ' ');
            cells.push(runs);
        }
        rows.push(cells);
    }
    if (rows.length > 0 && rows[0].length > 0) blocks.push({ kind: 'table', rows });
};

const walk = (el) => {
    let runs = [], pictures = [];
    const loose = () => {
        if (hasText(runs)) blocks.push({ kind: 'paragraph', runs });
        pictures.forEach(picture);
        runs = [];
        pictures = [];
    };
    for (const child of el.childNodes) {
        if (child.nodeType === Node.TEXT_NODE) {
            inline(child, {}, runs, pictures, '\n');
            continue;
        }
        if (!readable(child)) continue;
        const tag = child.tagName.toUpperCase();
        if (!blockTags.has(tag)) {
            inline(child, {}, runs, pictures, '\n');
            continue;
        }
        loose();
        if (/^H[1-6]$/.test(tag)) textBlock('heading', child, ' ', { level: Number(tag[1]) });
        else if (tag === 'P' || tag === 'DT' || tag === 'DD' || tag === 'FIGCAPTION' || tag === 'SUMMARY' || tag === 'ADDRESS') textBlock('paragraph', child, '\n');
        else if (tag === 'UL' || tag === 'OL') list(child, 0);
        else if (tag === 'BLOCKQUOTE') textBlock('quote', child, '\n');
        else if (tag === 'PRE') blocks.push({ kind: 'code', text: child.textContent });
        else if (tag === 'HR') blocks.push({ kind: 'rule' });
        else if (tag === 'TABLE') table(child);
        else walk(child);
    }
    loose();
};

if (document.body) walk(document.body);
return JSON.stringify(blocks);
