"""Tile pictures: faces, backs, and the four small-tile sheets.

Every tile is drawn from vectors at the size it is shown. A tile lying on the table is
seen a little from the front: its top surface, then a side edge at the bottom (an ivory
layer over a layer of the back colour), which the river layout hides under the next
row by 13 units.
"""

import math

import cairo

import draw

from draw import (BOLD, HEAVY, TILE_FONT, UI_FONT, fill, mix, rgb, round_rect, surface, save,
                  text_fit, text_uniform, vertical_gradient)

FACE_TOP = rgb("#FFFBF0")
FACE_BOTTOM = rgb("#F1E6CC")
FACE_LINE = rgb("#A8936A")
EDGE_IVORY = rgb("#D8C59C")
BACK = rgb("#2C62A8")
BACK_LIGHT = rgb("#4B86CF")
BACK_DARK = rgb("#1D447A")

INK = rgb("#1A1A24")
RED = rgb("#D11F2D")
GREEN = rgb("#138A43")
BLUE = rgb("#1F4FA3")
NAVY = rgb("#1C2A55")
# bamboo sticks: a bright green and a blue-green, each drawn with a darker rim
STICK_GREEN = rgb("#1DAA55")
STICK_BLUE = rgb("#1A7FB8")
STICK_RED = rgb("#E0283A")
# the face of a red five: a rose wash over the ivory
RED_FACE_TOP = rgb("#FFEDEA")
RED_FACE_BOTTOM = rgb("#F6D2CA")

# Kind prefixes of the picture names, by tile type.
PREFIX = {0: "wz", 1: "sz", 2: "pz", 3: "kz", 4: "sg"}
NUMERALS = "一二三四五六七八九"
WINDS = "東南西北"


def all_faces():
    """Every tile face as (type, number, red), in tile order, the red fives after
    their plain five."""
    faces = []
    for t in range(3):
        for n in range(1, 10):
            faces.append((t, n, False))
            if n == 5:
                faces.append((t, n, True))
    for n in range(1, 5):
        faces.append((3, n, False))
    for n in range(1, 4):
        faces.append((4, n, False))
    return faces


def face_name(t, n, red):
    return "%s%d%s" % (PREFIX[t], n, "_red" if red else "")


# --- Face content: drawn upright into a box (x, y, w, h). ---------------------------

def _pin(ctx, cx, cy, r, colour):
    """One circle of the circles suit: a coloured ring, an ivory ring, a coloured eye."""
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill(ctx, colour)
    ctx.arc(cx, cy, r * 0.72, 0, 2 * math.pi)
    fill(ctx, FACE_TOP)
    ctx.arc(cx, cy, r * 0.5, 0, 2 * math.pi)
    fill(ctx, colour)
    if r > 5:
        ctx.arc(cx, cy, r * 0.2, 0, 2 * math.pi)
        fill(ctx, FACE_TOP)


def _big_pin(ctx, cx, cy, r, red):
    centre = RED if red else RED
    ring = RED if red else BLUE
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    fill(ctx, ring)
    ctx.arc(cx, cy, r * 0.84, 0, 2 * math.pi)
    fill(ctx, FACE_TOP)
    # a ring of petals, the classic decoration of the one of circles
    petal = GREEN if not red else RED
    for k in range(12):
        a = k * math.pi / 6
        ctx.arc(cx + math.cos(a) * r * 0.66, cy + math.sin(a) * r * 0.66, r * 0.11, 0, 2 * math.pi)
        fill(ctx, petal)
    ctx.arc(cx, cy, r * 0.46, 0, 2 * math.pi)
    fill(ctx, centre)
    ctx.arc(cx, cy, r * 0.3, 0, 2 * math.pi)
    fill(ctx, FACE_TOP)
    ctx.arc(cx, cy, r * 0.18, 0, 2 * math.pi)
    fill(ctx, centre)


# Circle layouts: (x, y, colour) in a unit box, and the radius in box widths.
_PIN_LAYOUT = {
    2: (0.30, [(0.5, 0.25, "g"), (0.5, 0.75, "b")]),
    3: (0.24, [(0.2, 0.17, "b"), (0.5, 0.5, "r"), (0.8, 0.83, "g")]),
    4: (0.24, [(0.26, 0.25, "b"), (0.74, 0.25, "g"), (0.26, 0.75, "g"), (0.74, 0.75, "b")]),
    5: (0.22, [(0.24, 0.19, "b"), (0.76, 0.19, "g"), (0.5, 0.5, "r"),
               (0.24, 0.81, "g"), (0.76, 0.81, "b")]),
    6: (0.21, [(0.27, 0.15, "g"), (0.73, 0.15, "g"), (0.27, 0.56, "r"), (0.73, 0.56, "r"),
               (0.27, 0.86, "r"), (0.73, 0.86, "r")]),
    7: (0.17, [(0.2, 0.1, "g"), (0.5, 0.22, "g"), (0.8, 0.34, "g"), (0.28, 0.62, "r"),
               (0.72, 0.62, "r"), (0.28, 0.88, "r"), (0.72, 0.88, "r")]),
    8: (0.18, [(0.27, 0.12, "b"), (0.73, 0.12, "b"), (0.27, 0.38, "b"), (0.73, 0.38, "b"),
               (0.27, 0.63, "b"), (0.73, 0.63, "b"), (0.27, 0.88, "b"), (0.73, 0.88, "b")]),
    9: (0.165, [(0.17, 0.15, "g"), (0.5, 0.15, "g"), (0.83, 0.15, "g"),
                (0.17, 0.5, "r"), (0.5, 0.5, "r"), (0.83, 0.5, "r"),
                (0.17, 0.85, "b"), (0.5, 0.85, "b"), (0.83, 0.85, "b")]),
}
_COLOURS = {"g": GREEN, "b": BLUE, "r": RED}


def draw_circles(ctx, box, n, red):
    x, y, w, h = box
    if n == 1:
        _big_pin(ctx, x + w / 2, y + h / 2, min(w, h) * 0.48, red)
        return
    radius, spots = _PIN_LAYOUT[n]
    for (u, v, c) in spots:
        colour = RED if red else _COLOURS[c]
        _pin(ctx, x + u * w, y + v * h, radius * w, colour)


def _stick(ctx, cx, cy, length, width, colour, angle=0.0):
    """One bamboo stick: a rod with a dark rim, lit from the left, and three node rings
    (both ends and the middle) standing a little proud of it."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    dark = mix(colour, rgb("#000000"), 0.45)
    light = mix(colour, rgb("#FFFFFF"), 0.45)
    half = length / 2.0
    rim = max(0.6, width * 0.12)
    round_rect(ctx, -width / 2, -half, width, length, width * 0.35)
    fill(ctx, dark)
    g = cairo.LinearGradient(-width / 2, 0, width / 2, 0)
    g.add_color_stop_rgba(0, *light)
    g.add_color_stop_rgba(0.45, *colour)
    g.add_color_stop_rgba(1, *mix(colour, rgb("#000000"), 0.15))
    round_rect(ctx, -width / 2 + rim, -half + rim, width - 2 * rim, length - 2 * rim, width * 0.25)
    ctx.set_source(g)
    ctx.fill()
    band = width * 0.2
    for yy in (-half + band * 0.5, 0.0, half - band * 0.5):
        round_rect(ctx, -width * 0.56, yy - band / 2, width * 1.12, band, band * 0.4)
        fill(ctx, dark)
    ctx.restore()


def _bird(ctx, box, red):
    """The one of bamboo: a small bird on a branch, green with a red crest."""
    x, y, w, h = box
    body = RED if red else GREEN
    accent = RED
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(w / 100.0, h / 130.0)
    # tail feathers fanning down and to the left
    for k, (tx, ty) in enumerate(((6, 112), (22, 124), (42, 128))):
        ctx.move_to(52, 74)
        ctx.curve_to(40, 84, tx + 8, ty - 20, tx, ty)
        ctx.curve_to(tx + 14, ty - 6, 58, 92, 60, 80)
        ctx.close_path()
        fill(ctx, body if k != 1 else BLUE if not red else body)
        ctx.arc(tx + 6, ty - 8, 4.2, 0, 2 * math.pi)
        fill(ctx, accent if not red else FACE_TOP)
    # body
    ctx.move_to(40, 44)
    ctx.curve_to(30, 70, 48, 92, 70, 86)
    ctx.curve_to(88, 80, 90, 56, 78, 40)
    ctx.curve_to(70, 30, 50, 30, 40, 44)
    ctx.close_path()
    fill(ctx, body)
    # wing
    ctx.move_to(50, 52)
    ctx.curve_to(52, 72, 64, 80, 78, 74)
    ctx.curve_to(70, 66, 64, 56, 50, 52)
    ctx.close_path()
    fill(ctx, BLUE if not red else mix(RED, rgb("#000000"), 0.3))
    # head, crest, eye, beak
    ctx.arc(66, 26, 14, 0, 2 * math.pi)
    fill(ctx, body)
    for k in range(3):
        ctx.move_to(60 + k * 5, 14)
        ctx.line_to(56 + k * 7, 2)
        ctx.line_to(65 + k * 5, 12)
        ctx.close_path()
        fill(ctx, accent)
    ctx.arc(70, 24, 4.0, 0, 2 * math.pi)
    fill(ctx, FACE_TOP)
    ctx.arc(71, 24, 2.0, 0, 2 * math.pi)
    fill(ctx, INK)
    ctx.move_to(79, 22)
    ctx.line_to(94, 28)
    ctx.line_to(78, 32)
    ctx.close_path()
    fill(ctx, accent)
    # branch and feet
    ctx.set_line_width(5)
    ctx.move_to(36, 96)
    ctx.line_to(96, 92)
    ctx.set_source_rgba(*mix(GREEN, rgb("#000000"), 0.45))
    ctx.stroke()
    ctx.restore()


# Stick layouts: (x, y, colour, angle) in a unit box; stick length in box heights.
_TILT = 0.42
_SOU_LAYOUT = {
    2: (0.40, [(0.5, 0.26, "g", 0), (0.5, 0.74, "b", 0)]),
    3: (0.40, [(0.5, 0.26, "g", 0), (0.27, 0.74, "b", 0), (0.73, 0.74, "b", 0)]),
    4: (0.40, [(0.27, 0.26, "g", 0), (0.73, 0.26, "b", 0), (0.27, 0.74, "b", 0), (0.73, 0.74, "g", 0)]),
    5: (0.40, [(0.2, 0.26, "g", 0), (0.8, 0.26, "b", 0), (0.5, 0.5, "r", 0),
               (0.2, 0.74, "b", 0), (0.8, 0.74, "g", 0)]),
    6: (0.40, [(0.18, 0.26, "g", 0), (0.5, 0.26, "g", 0), (0.82, 0.26, "g", 0),
               (0.18, 0.74, "b", 0), (0.5, 0.74, "b", 0), (0.82, 0.74, "b", 0)]),
    7: (0.26, [(0.5, 0.13, "r", 0),
               (0.18, 0.5, "g", 0), (0.5, 0.5, "b", 0), (0.82, 0.5, "g", 0),
               (0.18, 0.87, "g", 0), (0.5, 0.87, "b", 0), (0.82, 0.87, "g", 0)]),
    8: (0.40, [(0.12, 0.26, "g", 0), (0.37, 0.26, "g", _TILT), (0.63, 0.26, "g", -_TILT),
               (0.88, 0.26, "g", 0),
               (0.12, 0.74, "b", 0), (0.37, 0.74, "b", -_TILT), (0.63, 0.74, "b", _TILT),
               (0.88, 0.74, "b", 0)]),
    9: (0.26, [(0.18, 0.13, "g", 0), (0.5, 0.13, "r", 0), (0.82, 0.13, "g", 0),
               (0.18, 0.5, "b", 0), (0.5, 0.5, "r", 0), (0.82, 0.5, "b", 0),
               (0.18, 0.87, "g", 0), (0.5, 0.87, "r", 0), (0.82, 0.87, "g", 0)]),
}


def draw_bamboo(ctx, box, n, red):
    x, y, w, h = box
    if n == 1:
        _bird(ctx, box, red)
        return
    length, sticks = _SOU_LAYOUT[n]
    width = w * (0.24 if n != 8 else 0.19)
    for (u, v, c, a) in sticks:
        # green and blue-green give the rows some life; the red sticks stay red
        if red or c == "r":
            colour = STICK_RED
        else:
            colour = STICK_BLUE if c == "b" else STICK_GREEN
        _stick(ctx, x + u * w, y + v * h, length * h, width, colour, a)


def draw_characters(ctx, box, n, red):
    """A numeral over 萬. The nine numerals share one size, baseline and stroke weight
    (measured on 五), so 一 is a bar in the middle and 二 and 三 are as dark as 八."""
    x, y, w, h = box
    numeral_colour = RED if red else INK
    text_uniform(ctx, NUMERALS[n - 1], (x, y + h * 0.01, w, h * 0.39), numeral_colour, "五",
                 family=UI_FONT, weight=BOLD, widen=1.3, embolden=0.07)
    # a hair of extra weight keeps the many strokes of 萬 from going pale on river tiles
    text_fit(ctx, "萬", (x + w * 0.02, y + h * 0.48, w * 0.96, h * 0.51), RED,
             family=TILE_FONT, weight=HEAVY, stretch=1.3, outline=RED, outline_width=0.3)


def draw_honour(ctx, box, t, n):
    x, y, w, h = box
    if t == 3:
        text_fit(ctx, WINDS[n - 1], (x + w * 0.02, y + h * 0.08, w * 0.96, h * 0.84), NAVY,
                 family=TILE_FONT, weight=HEAVY, stretch=1.35)
        return
    if n == 1:  # white dragon: an empty framed face
        lw = max(1.4, w * 0.07)
        round_rect(ctx, x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8, w * 0.08)
        ctx.set_source_rgba(*BLUE)
        ctx.set_line_width(lw)
        ctx.stroke()
        round_rect(ctx, x + w * 0.1 + lw * 1.6, y + h * 0.1 + lw * 1.6,
                   w * 0.8 - lw * 3.2, h * 0.8 - lw * 3.2, w * 0.04)
        ctx.set_line_width(lw * 0.5)
        ctx.stroke()
        return
    glyph, colour = ("發", GREEN) if n == 2 else ("中", RED)
    text_fit(ctx, glyph, (x, y + h * 0.06, w, h * 0.88), colour,
             family=TILE_FONT, weight=HEAVY, stretch=1.35)


def draw_content(ctx, box, t, n, red):
    if t == 0:
        draw_characters(ctx, box, n, red)
    elif t == 1:
        draw_bamboo(ctx, box, n, red)
    elif t == 2:
        draw_circles(ctx, box, n, red)
    else:
        draw_honour(ctx, box, t, n)


# --- Tile bodies. -------------------------------------------------------------------

def _body(ctx, w, h, edge, face_up, radius, red=False):
    """A tile lying with its top surface (w x (h - edge)) above a side edge."""
    lower, upper = (BACK_DARK, EDGE_IVORY) if face_up else (EDGE_IVORY, BACK_DARK)
    round_rect(ctx, 0, 0, w, h, radius)
    fill(ctx, lower)
    round_rect(ctx, 0, 0, w, h - edge * 0.42, radius)
    fill(ctx, upper)
    # a faint line where the two layers meet
    ctx.rectangle(radius, h - edge * 0.42 - 0.5, w - 2 * radius, 1)
    fill(ctx, mix(lower, rgb("#000000"), 0.25))
    top_h = h - edge
    round_rect(ctx, 0.5, 0.5, w - 1, top_h - 0.5, radius)
    if face_up and red:
        ctx.set_source(vertical_gradient(0, top_h, [(0, RED_FACE_TOP), (1, RED_FACE_BOTTOM)]))
    elif face_up:
        ctx.set_source(vertical_gradient(0, top_h, [(0, FACE_TOP), (1, FACE_BOTTOM)]))
    else:
        ctx.set_source(vertical_gradient(0, top_h, [(0, BACK_LIGHT), (1, BACK)]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*(FACE_LINE if face_up else BACK_DARK))
    ctx.set_line_width(1.0)
    ctx.stroke()
    if not face_up:
        # a sheen so that a face-down tile reads as a tile, not a blue block
        round_rect(ctx, w * 0.18, top_h * 0.14, w * 0.64, top_h * 0.72, radius)
        ctx.set_source_rgba(1, 1, 1, 0.10)
        ctx.fill()
    round_rect(ctx, 0.5, 0.5, w - 1, h - 1, radius)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.set_line_width(1.0)
    ctx.stroke()


def tile_surface(w, h, edge, face=None, turn=0):
    """A lying tile of w x h with a bottom edge of `edge`. face is (type, number, red)
    or None for a face-down tile; turn is the quarter turns of the face art
    (0 upright, 1 a quarter counter-clockwise, -1 clockwise, 2 upside down)."""
    s, ctx = surface(w, h)
    radius = max(2.5, min(w, h) * 0.1)
    _body(ctx, w, h, edge, face is not None, radius, face is not None and face[2])
    if face is not None:
        top_h = h - edge
        pad = max(2.5, min(w, top_h) * 0.085)
        cx, cy = w / 2.0, top_h / 2.0
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(-turn * math.pi / 2)
        if turn in (1, -1):
            bw, bh = top_h - 2 * pad, w - 2 * pad
        else:
            bw, bh = w - 2 * pad, top_h - 2 * pad
        draw_content(ctx, (-bw / 2, -bh / 2, bw, bh), *face)
        ctx.restore()
    return s


def standing_back(w, h, side):
    """A computer seat's concealed tile. side 'up': the opposite seat's tile, seen from
    its back with its top edge above; 'right' and 'left': a side seat's tile seen along
    the row, its ivory face toward that seat."""
    s, ctx = surface(w, h)
    r = max(2.5, min(w, h) * 0.14)
    if side == "up":
        round_rect(ctx, 0, 0, w, h, r)
        fill(ctx, BACK_DARK)
        round_rect(ctx, 0, 0, w, h * 0.2, r)
        fill(ctx, EDGE_IVORY)
        round_rect(ctx, 0.5, h * 0.12, w - 1, h * 0.88 - 0.5, r)
        ctx.set_source(vertical_gradient(h * 0.12, h, [(0, BACK_LIGHT), (1, BACK)]))
        ctx.fill()
        round_rect(ctx, w * 0.2, h * 0.26, w * 0.6, h * 0.6, r)
        ctx.set_source_rgba(1, 1, 1, 0.10)
        ctx.fill()
    else:
        round_rect(ctx, 0, 0, w, h, r)
        fill(ctx, BACK_DARK)
        ivory_x = w * 0.62 if side == "right" else 0
        back_x = 0 if side == "right" else w * 0.38
        round_rect(ctx, ivory_x, 0, w * 0.38, h, r)
        ctx.set_source(vertical_gradient(0, h, [(0, FACE_TOP), (1, EDGE_IVORY)]))
        ctx.fill()
        round_rect(ctx, back_x + 0.5, 0.5, w * 0.62 - 1, h - 1, r)
        ctx.set_source(vertical_gradient(0, h, [(0, BACK_LIGHT), (1, BACK)]))
        ctx.fill()
        # the top of the tile, where the next tile of the row overlaps it
        ctx.rectangle(0, 0, w, 3)
        ctx.set_source_rgba(1, 1, 1, 0.25)
        ctx.fill()
    round_rect(ctx, 0.5, 0.5, w - 1, h - 1, r)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.set_line_width(1.0)
    ctx.stroke()
    return s


# --- Sheets. --------------------------------------------------------------------------

# Small tile sizes: upright frames 38 x 62 and turned frames 50 x 50, both with the
# 13-unit side edge at the bottom.
SMALL_EDGE = 13
SHEETS = [
    # (trash name, frame size, quarter turns of the face art)
    ("trash_front", (38, 62), 0),
    ("trash_right", (50, 50), 1),
    ("trash_back", (38, 62), 2),
    ("trash_left", (50, 50), -1),
]


def sheet_frames(name, size, turn):
    frames = []
    for face in all_faces():
        frames.append(("%s_%s.png" % (name, face_name(*face)),
                       tile_surface(size[0], size[1], SMALL_EDGE, face, turn)))
    if name == "trash_front":
        frames.append(("dora_back.png", tile_surface(38, 62, SMALL_EDGE, None)))
    return frames


def write_sheet(folder, name, frames):
    """Packs frames into one texture in a grid and writes it with its property list
    (a property-list sprite sheet: per frame its frame, offset, rotated, sourceColorRect,
    sourceSize). At scale 2 the list is name@2x.plist naming name@2x.png, with the same
    frame names and every rectangle and size in the texture's pixels."""
    cols = 10
    gap = 2
    fw = max(draw.size(f)[0] for _, f in frames)
    fh = max(draw.size(f)[1] for _, f in frames)
    rows = (len(frames) + cols - 1) // cols
    tw, th = cols * (fw + gap), rows * (fh + gap)
    sheet, ctx = surface(tw, th)
    entries = []
    for i, (frame_name, f) in enumerate(frames):
        x, y = (i % cols) * (fw + gap), (i // cols) * (fh + gap)
        ctx.set_source_surface(f, x, y)
        ctx.paint()
        w, h = draw.size(f)
        entries.append((frame_name, x, y, w, h))
    texture = name + draw.suffix() + ".png"
    save(sheet, "%s/%s.png" % (folder, name))
    px = lambda v: int(round(v * draw.SCALE))  # noqa: E731
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for (frame_name, x, y, w, h) in entries:
        lines += ['        <key>%s</key>' % frame_name, '        <dict>',
                  '            <key>frame</key>',
                  '            <string>{{%d,%d},{%d,%d}}</string>' % (px(x), px(y), px(w), px(h)),
                  '            <key>offset</key>', '            <string>{0,0}</string>',
                  '            <key>rotated</key>', '            <false/>',
                  '            <key>sourceColorRect</key>',
                  '            <string>{{0,0},{%d,%d}}</string>' % (px(w), px(h)),
                  '            <key>sourceSize</key>',
                  '            <string>{%d,%d}</string>' % (px(w), px(h)), '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>',
              '        <key>format</key>', '        <integer>2</integer>',
              '        <key>realTextureFileName</key>', '        <string>%s</string>' % texture,
              '        <key>size</key>', '        <string>{%d,%d}</string>' % (px(tw), px(th)),
              '        <key>textureFileName</key>', '        <string>%s</string>' % texture,
              '    </dict>', '</dict>', '</plist>', '']
    with open(draw.scaled_name("%s/%s.plist" % (folder, name)), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def generate(root):
    """Writes the hand faces, the hand backs and the four small-tile sheets; returns
    the pictures for the contact sheet."""
    shown = {"faces": [], "small": [], "backs": []}
    for face in all_faces():
        s = tile_surface(44, 72, 15, face, 0)
        save(s, "%s/pi/%s.png" % (root, face_name(*face)))
        shown["faces"].append(s)
    backs = [("pi/cpuPi/up.png", standing_back(41, 62, "up")),
             ("pi/cpuPi/right.png", standing_back(22, 80, "right")),
             ("pi/cpuPi/left.png", standing_back(22, 80, "left")),
             ("pi/cpuPi/ura.png", tile_surface(50, 50, SMALL_EDGE, None))]
    for path, s in backs:
        save(s, "%s/%s" % (root, path))
        shown["backs"].append(s)
    for name, size, turn in SHEETS:
        frames = sheet_frames(name, size, turn)
        write_sheet("%s/pi/trash" % root, name, frames)
        shown["small"].append([f for _, f in frames])
    return shown
