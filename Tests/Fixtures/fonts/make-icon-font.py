#!/usr/bin/python3
# Writes a tiny icon font for the fixture pages, as base64 for a data: URL on standard output:
# icons drawn by ligature (the word "menu" draws one glyph of bars) and by private-use codepoint
# (U+F0C9 draws the same), as the icon sets' fonts do. Letters draw nothing on their own.
# Needs fontTools (Debian's python3-fonttools). Usage: make-icon-font.py > icon-font.b64
import base64, io
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString

EM = 1000

def rects(*boxes, holes=()):
    # Outer boxes clockwise, holes counter-clockwise (TrueType's winding).
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1 in boxes:
        pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    for x0, y0, x1, y1 in holes:
        pen.moveTo((x0, y0)); pen.lineTo((x1, y0)); pen.lineTo((x1, y1)); pen.lineTo((x0, y1)); pen.closePath()
    return pen.glyph()

def poly(*shapes):
    pen = TTGlyphPen(None)
    for pts in shapes:
        pen.moveTo(pts[0])
        for p in pts[1:]: pen.lineTo(p)
        pen.closePath()
    return pen.glyph()

# name: (glyph, private-use codepoints that draw it too)
ICONS = {
    'menu': (rects((125, 150, 875, 250), (125, 400, 875, 500), (125, 650, 875, 750)), [0xF0C9, 0xF479]),
    'more_vert': (rects((430, 90, 570, 230), (430, 380, 570, 520), (430, 670, 570, 810)), [0xF142, 0xF5D4]),
    'more_horiz': (rects((90, 380, 230, 520), (430, 380, 570, 520), (770, 380, 910, 520)), [0xF141, 0xF5D3]),
    'remove': (rects((150, 400, 850, 500)), [0xF068]),
    'add': (rects((150, 400, 850, 500), (450, 100, 550, 400), (450, 500, 550, 800)), [0xF067]),
    'close': (poly([(150, 150), (220, 80), (850, 710), (780, 780)], [(780, 80), (850, 150), (220, 780), (150, 710)]), [0xF00D, 0xF62A]),
    'favorite': (poly([(500, 80), (880, 480), (700, 760), (500, 600), (300, 760), (120, 480)]), [0xF004, 0xF415]),
    'mail': (rects((100, 150, 900, 750), holes=[(180, 230, 820, 670)]), [0xF0E0, 0xF32F]),
    'expand_more': (poly([(150, 600), (500, 250), (850, 600), (760, 690), (500, 430), (240, 690)]), [0xF107, 0xF282]),
    'shopping_cart': (rects((100, 350, 900, 700), (200, 100, 380, 280), (620, 100, 800, 280), holes=[(180, 430, 820, 620)]), [0xF07A, 0xF242]),
    'visibility': (rects((80, 250, 920, 650), (420, 370, 580, 530), holes=[(160, 330, 840, 570)]), [0xF06E, 0xF341]),
    'content_copy': (rects((100, 100, 600, 600), (400, 300, 900, 800), holes=[(170, 170, 530, 530), (470, 370, 830, 730)]), [0xF0C5, 0xF759]),
    'calendar_today': (rects((120, 100, 880, 800), holes=[(200, 180, 800, 600)]), [0xF133, 0xF1E6]),
    'search': (rects((100, 350, 550, 800), (520, 100, 650, 380), holes=[(180, 430, 470, 720)]), [0xF002, 0xF52A]),
    'delete': (rects((200, 100, 800, 650), (120, 700, 880, 780), holes=[(280, 180, 720, 570)]), [0xF1F8, 0xF5DE]),
}
LETTERS = [chr(c) for c in range(ord('a'), ord('z') + 1)] + [str(d) for d in range(10)] + ['_']
NAMES = {c: c if c.isalpha() else {'_': 'underscore'}.get(c, 'd' + c) for c in LETTERS}

order = ['.notdef', 'space'] + [NAMES[c] for c in LETTERS] + ['icon.' + n for n in ICONS]
fb = FontBuilder(EM, isTTF=True)
fb.setupGlyphOrder(order)
cmap = {0x20: 'space'}
cmap.update({ord(c): NAMES[c] for c in LETTERS})
for name, (_, points) in ICONS.items():
    for p in points: cmap[p] = 'icon.' + name
fb.setupCharacterMap(cmap)
empty = TTGlyphPen(None).glyph()
glyphs = {g: empty for g in order}
glyphs.update({'icon.' + n: g for n, (g, _) in ICONS.items()})
fb.setupGlyf(glyphs)
metrics = {g: (EM if g.startswith('icon.') else 500, 0) for g in order}
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=880, descent=-120)
fb.setupNameTable({'familyName': 'Fixture Icons', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
fb.setupPost()
rules = '\n'.join('  sub %s by icon.%s;' % (' '.join(NAMES[c] for c in n), n) for n in sorted(ICONS, key=len, reverse=True))
addOpenTypeFeaturesFromString(fb.font, 'languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nfeature liga {\n%s\n} liga;\n' % rules)
out = io.BytesIO()
fb.save(out)
print(base64.b64encode(out.getvalue()).decode())
