"""Table, button and screen pictures. Sizes are the ones the game's layouts are built
around (the 640 x 1136 design area); each picture is written to the resource folder the
game finds it in."""

import math

import cairo

import draw
import tiles
from draw import (BOLD, HEAVY, REGULAR, UI_FONT, TILE_FONT, _layout, fill, mix, rgb,
                  round_rect, save, surface, text_at, text_fit, vertical_gradient, PangoCairo)

WHITE = rgb("#FFFFFF")
BLACK = rgb("#000000")
IVORY = rgb("#FFF8E6")
GOLD = rgb("#E2B84A")
GOLD_LIGHT = rgb("#FFE9A3")
FELT = rgb("#2F8F58")
FELT_DARK = rgb("#0C4527")
PANEL = rgb("#0F3A25", 0.94)
PANEL_LINE = rgb("#E2B84A")
TEXT_DARK = rgb("#2B1D0E")

# Button colours: top and bottom of the gradient.
STYLES = {
    "gold": (rgb("#FFE07A"), rgb("#E39A10")),
    "red": (rgb("#FF7A6B"), rgb("#C3121D")),
    "blue": (rgb("#6AB4FF"), rgb("#1D5CC0")),
    "green": (rgb("#6DD787"), rgb("#178239")),
    "grey": (rgb("#D5DAE1"), rgb("#7A838F")),
    "orange": (rgb("#FFBC66"), rgb("#DE6410")),
    "purple": (rgb("#C59BFF"), rgb("#6C3CC4")),
    # calm colours for the buttons that step back (pass, cancel, close, settings) and
    # for the off state of a switch, so that grey always means disabled
    "teal": (rgb("#6FE3D3"), rgb("#0E7F80")),
    "indigo": (rgb("#9AA6FF"), rgb("#3A3FA8")),
    "wine": (rgb("#F08AA0"), rgb("#8E2244")),
}
DISABLED = (rgb("#B8B8B8"), rgb("#8A8A8A"))

pictures = []  # (folder/name, surface) of everything drawn, for the contact sheet


def out(root, path, s):
    save(s, "%s/%s" % (root, path))
    pictures.append((path, s))


def label_size(ctx, text, size, max_w, family=UI_FONT, weight=HEAVY):
    """The largest size up to `size` at which the text fits in max_w."""
    layout = _layout(ctx, text, family, weight, size)
    _, logical = layout.get_pixel_extents()
    if logical.width > max_w:
        size = size * max_w / logical.width
    return size


# --- Buttons. -------------------------------------------------------------------------

def button(w, h, text, style, state, size=None, radius=None, sub=None):
    """A rounded button with its word. state: 'off' (normal), 'on' (pressed: darker,
    sunk by 3 units, no drop shadow), 'dis' (disabled: grey, faded word)."""
    s, ctx = surface(w, h)
    top, bottom = STYLES[style] if state != "dis" else DISABLED
    if state == "on":
        top, bottom = mix(top, BLACK, 0.25), mix(bottom, BLACK, 0.3)
    r = radius if radius is not None else min(h * 0.32, 22)
    sink = 3 if state == "on" else 0
    bh = h - 5
    if state != "on":
        round_rect(ctx, 1, 5, w - 2, bh, r)
        fill(ctx, rgb("#000000", 0.35))
    y0 = 1 + sink
    round_rect(ctx, 1, y0, w - 2, bh - 1, r)
    fill(ctx, mix(bottom, BLACK, 0.35))
    round_rect(ctx, 2.5, y0 + 1.5, w - 5, bh - 5, r - 1.5)
    ctx.set_source(vertical_gradient(y0, y0 + bh, [(0, top), (1, bottom)]))
    ctx.fill()
    # gloss on the upper half
    round_rect(ctx, 6, y0 + 3, w - 12, (bh - 6) * 0.45, r * 0.8)
    ctx.set_source(vertical_gradient(y0, y0 + bh * 0.5, [(0, rgb("#FFFFFF", 0.45 if state == "off" else 0.18)),
                                                         (1, rgb("#FFFFFF", 0.05))]))
    ctx.fill()
    if state == "on":
        round_rect(ctx, 2.5, y0 + 1.5, w - 5, bh - 5, r - 1.5)
        ctx.set_source_rgba(0, 0, 0, 0.25)
        ctx.set_line_width(4)
        ctx.stroke()
    colour = WHITE if state != "dis" else rgb("#EDEDED", 0.8)
    outline = mix(bottom, BLACK, 0.55) if state != "dis" else rgb("#6E6E6E")
    cy = y0 + (bh - 2) / 2.0
    if sub:
        cy -= bh * 0.1
    size = label_size(ctx, text, size or bh * (0.5 if bh > 50 else 0.6), w * 0.82)
    text_at(ctx, text, w / 2.0, cy, size, colour, weight=HEAVY, outline=outline,
            outline_width=max(1.5, size * 0.09))
    if sub:
        text_at(ctx, sub, w / 2.0, cy + bh * 0.33, bh * 0.2, colour, weight=BOLD)
    return s


def button_set(root, folder, base, w, h, text, style, states=("off", "on"), **kw):
    for st in states:
        out(root, "%s/%s_%s.png" % (folder, base, st), button(w, h, text, style, st, **kw))


def toggle(w, h, title, enabled, state):
    """A sound switch: its name and an ON/OFF lamp."""
    s, ctx = surface(w, h)
    base = "green" if enabled else "wine"
    btn = button(w, h, "", base, state)
    ctx.set_source_surface(btn, 0, 0)
    ctx.paint()
    sink = 3 if state == "on" else 0
    bh = h - 5
    cy = 1 + sink + (bh - 2) / 2.0
    outline = mix(STYLES[base][1], BLACK, 0.55)
    size = label_size(ctx, title, bh * 0.42, w * 0.52)
    text_at(ctx, title, w * 0.07, cy, size, WHITE, anchor=0.0, outline=outline,
            outline_width=max(1.5, size * 0.09))
    lamp_w, lamp_h = w * 0.3, bh * 0.56
    lx, ly = w * 0.93 - lamp_w, cy - lamp_h / 2
    round_rect(ctx, lx, ly, lamp_w, lamp_h, lamp_h / 2)
    fill(ctx, rgb("#0B2E1A") if enabled else rgb("#3A0F1E"))
    text_at(ctx, "ON" if enabled else "OFF", lx + lamp_w / 2, cy, lamp_h * 0.62,
            rgb("#8CFFAE") if enabled else rgb("#FFC2CF"), weight=HEAVY)
    return s


# --- Plates and panels. ---------------------------------------------------------------

def plate(w, h, radius=18, colour=PANEL, line=PANEL_LINE, line_w=3):
    s, ctx = surface(w, h)
    round_rect(ctx, 1.5, 1.5, w - 3, h - 3, radius)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgba(*line)
    ctx.set_line_width(line_w)
    ctx.stroke()
    round_rect(ctx, 7, 7, w - 14, h - 14, max(2, radius - 5))
    ctx.set_source_rgba(line[0], line[1], line[2], 0.35)
    ctx.set_line_width(1)
    ctx.stroke()
    return s, ctx


LACQUER_TOP = rgb("#6B3518")
LACQUER_BOTTOM = rgb("#341708")
BAND_TOP = rgb("#C0323A")
BAND_BOTTOM = rgb("#7E141D")
INNER_TOP = rgb("#23744C")
INNER_BOTTOM = rgb("#185637")


def framed_panel(w, h, header=0, inner=None, radius=20):
    """A designed panel: a lacquered rim with a gold line, a dark green body, a red
    header band `header` units high (none at 0) with a gold rule under it, and a lighter
    green inner panel (x, y, w, h) behind the text, sunk by a soft shadow at its top."""
    s, ctx = surface(w, h)
    round_rect(ctx, 0.5, 0.5, w - 1, h - 1, radius)
    ctx.set_source(vertical_gradient(0, h, [(0, LACQUER_TOP), (1, LACQUER_BOTTOM)]))
    ctx.fill()
    round_rect(ctx, 4, 4, w - 8, h - 8, radius - 3)
    ctx.set_source_rgba(*GOLD)
    ctx.set_line_width(1.5)
    ctx.stroke()
    body_r = radius - 7
    round_rect(ctx, 8, 8, w - 16, h - 16, body_r)
    ctx.set_source(vertical_gradient(0, h, [(0, rgb("#124A30")), (1, rgb("#0B321F"))]))
    ctx.fill()
    if header > 0:
        ctx.save()
        round_rect(ctx, 8, 8, w - 16, h - 16, body_r)
        ctx.clip()
        ctx.rectangle(8, 8, w - 16, header - 8)
        ctx.set_source(vertical_gradient(8, header, [(0, BAND_TOP), (1, BAND_BOTTOM)]))
        ctx.fill()
        # a sheen along the top of the band and a gold rule under it
        ctx.rectangle(8, 8, w - 16, (header - 8) * 0.45)
        ctx.set_source(vertical_gradient(8, 8 + (header - 8) * 0.45,
                                         [(0, rgb("#FFFFFF", 0.22)), (1, rgb("#FFFFFF", 0.0))]))
        ctx.fill()
        ctx.restore()
        ctx.rectangle(8, header - 1, w - 16, 3)
        fill(ctx, GOLD)
        ctx.rectangle(8, header + 2, w - 16, 4)
        ctx.set_source(vertical_gradient(header + 2, header + 6, [(0, rgb("#000000", 0.35)),
                                                                  (1, rgb("#000000", 0.0))]))
        ctx.fill()
        # gold lozenges at both ends of the band
        for cx in (28, w - 28):
            cy = (8 + header) / 2.0
            ctx.move_to(cx, cy - 9); ctx.line_to(cx + 7, cy); ctx.line_to(cx, cy + 9)
            ctx.line_to(cx - 7, cy); ctx.close_path()
            fill(ctx, GOLD)
            ctx.move_to(cx, cy - 4); ctx.line_to(cx + 3, cy); ctx.line_to(cx, cy + 4)
            ctx.line_to(cx - 3, cy); ctx.close_path()
            fill(ctx, BAND_BOTTOM)
    if inner is not None:
        ix, iy, iw, ih = inner
        round_rect(ctx, ix, iy, iw, ih, 12)
        ctx.set_source(vertical_gradient(iy, iy + ih, [(0, INNER_TOP), (1, INNER_BOTTOM)]))
        ctx.fill()
        ctx.save()
        round_rect(ctx, ix, iy, iw, ih, 12)
        ctx.clip()
        ctx.rectangle(ix, iy, iw, 10)
        ctx.set_source(vertical_gradient(iy, iy + 10, [(0, rgb("#000000", 0.30)), (1, rgb("#000000", 0.0))]))
        ctx.fill()
        ctx.restore()
        round_rect(ctx, ix + 0.5, iy + 0.5, iw - 1, ih - 1, 12)
        ctx.set_source_rgba(GOLD[0], GOLD[1], GOLD[2], 0.45)
        ctx.set_line_width(1)
        ctx.stroke()
    return s, ctx


def ribbon(w, h, colour_top, colour_bottom):
    """The title plate of the result screen: a ribbon with notched ends under the band."""
    s, ctx = surface(w, h)
    notch = h * 0.32

    def shape(x0, y0, x1, y1):
        ctx.move_to(x0, y0); ctx.line_to(x1, y0); ctx.line_to(x1 - notch, (y0 + y1) / 2)
        ctx.line_to(x1, y1); ctx.line_to(x0, y1); ctx.line_to(x0 + notch, (y0 + y1) / 2)
        ctx.close_path()

    shape(1, 3, w - 1, h - 1)
    fill(ctx, rgb("#000000", 0.35))
    shape(1, 1, w - 1, h - 3)
    ctx.set_source(vertical_gradient(0, h, [(0, colour_top), (1, colour_bottom)]))
    ctx.fill()
    ctx.rectangle(notch + 4, 5, w - 2 * notch - 8, 1.5)
    fill(ctx, GOLD)
    ctx.rectangle(notch + 4, h - 8.5, w - 2 * notch - 8, 1.5)
    fill(ctx, GOLD)
    return s


def felt(ctx, w, h, centre_y=None, light=FELT, dark=FELT_DARK):
    cy = h / 2.0 if centre_y is None else centre_y
    g = cairo.RadialGradient(w / 2.0, cy, 40, w / 2.0, cy, max(w, h) * 0.75)
    g.add_color_stop_rgba(0, *light)
    g.add_color_stop_rgba(1, *dark)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    # a fine woven texture, regular so that it stays the same on every run
    ctx.set_line_width(1)
    for x in range(-h, w, 6):
        ctx.move_to(x, 0)
        ctx.line_to(x + h, h)
    ctx.set_source_rgba(1, 1, 1, 0.025)
    ctx.stroke()


def table_background(w, h):
    s, ctx = surface(w, h)
    felt(ctx, w, h, centre_y=h * 0.45)
    # a darker rim where the table meets its wooden frame
    ctx.rectangle(6, 66, w - 12, h - 72)
    ctx.set_source_rgba(0, 0, 0, 0.18)
    ctx.set_line_width(4)
    ctx.stroke()
    # the header band (the header buttons sit on it)
    ctx.rectangle(0, 0, w, 60)
    ctx.set_source(vertical_gradient(0, 60, [(0, rgb("#3B2414")), (1, rgb("#1E120A"))]))
    ctx.fill()
    ctx.rectangle(0, 58, w, 2)
    fill(ctx, GOLD)
    return s


def centre_panel(w, h):
    s, ctx = surface(w, h)
    round_rect(ctx, 2, 2, w - 4, h - 4, 22)
    ctx.set_source(vertical_gradient(0, h, [(0, rgb("#134D31", 0.95)), (1, rgb("#0B3320", 0.95))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*GOLD)
    ctx.set_line_width(3)
    ctx.stroke()
    round_rect(ctx, 9, 9, w - 18, h - 18, 16)
    ctx.set_source_rgba(GOLD[0], GOLD[1], GOLD[2], 0.35)
    ctx.set_line_width(1)
    ctx.stroke()
    # a recess under the dora indicators (display 190 x 72, top edge 78 below the top)
    round_rect(ctx, w / 2 - 101, 72, 202, 84, 8)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill()
    return s


def wind_icon(n):
    size = 40
    s, ctx = surface(size, size)
    ctx.arc(size / 2, size / 2, size / 2 - 1, 0, 2 * math.pi)
    ctx.set_source(vertical_gradient(0, size, [(0, rgb("#FFF3C4")), (1, rgb("#E7B944"))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*rgb("#7A4E0A"))
    ctx.set_line_width(1.5)
    ctx.stroke()
    colour = rgb("#C3121D") if n == 1 else rgb("#1C2A55")
    text_fit(ctx, tiles.WINDS[n - 1], (8, 7, size - 16, size - 14), colour, family=TILE_FONT,
             weight=HEAVY)
    return s


def point_stick(kind):
    """The riichi stick (1000: one red dot) and the honba stick (100: eight black dots)."""
    w, h = 56, 12
    s, ctx = surface(w, h)
    round_rect(ctx, 0.5, 0.5, w - 1, h - 1, 5)
    ctx.set_source(vertical_gradient(0, h, [(0, rgb("#FFFFFF")), (1, rgb("#D6D6D6"))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(0.35, 0.35, 0.35, 1)
    ctx.set_line_width(1)
    ctx.stroke()
    if kind == 1:
        ctx.arc(w / 2, h / 2, 3.2, 0, 2 * math.pi)
        fill(ctx, rgb("#D11F2D"))
    else:
        for i in range(4):
            for j in range(2):
                ctx.arc(w / 2 - 15 + i * 10, h / 2 - 2.4 + j * 4.8, 1.5, 0, 2 * math.pi)
                fill(ctx, rgb("#222222"))
    return s


def balloon(w, h, text, tail, strong):
    """A speech balloon; tail: the side it points to ('top', 'bottom', 'left', 'right')."""
    s, ctx = surface(w, h)
    t = 16  # room for the tail
    x0, y0, bw, bh = 4, 4, w - 8, h - 8
    if tail == "top":
        y0 += t; bh -= t
    elif tail == "bottom":
        bh -= t
    elif tail == "left":
        x0 += t; bw -= t
    else:
        bw -= t
    fill_col = rgb("#FFF4D6") if not strong else rgb("#FFE066")
    line_col = rgb("#C3121D") if strong else rgb("#1D5CC0")
    text_col = rgb("#C3121D") if strong else rgb("#1D5CC0")

    def shape():
        round_rect(ctx, x0, y0, bw, bh, min(bh, bw) * 0.42)
        if tail == "top":
            ctx.move_to(w / 2 - 12, y0 + 2); ctx.line_to(w / 2, 3); ctx.line_to(w / 2 + 12, y0 + 2)
        elif tail == "bottom":
            ctx.move_to(w / 2 - 12, y0 + bh - 2); ctx.line_to(w / 2, h - 3); ctx.line_to(w / 2 + 12, y0 + bh - 2)
        elif tail == "left":
            ctx.move_to(x0 + 2, h / 2 - 12); ctx.line_to(3, h / 2); ctx.line_to(x0 + 2, h / 2 + 12)
        else:
            ctx.move_to(x0 + bw - 2, h / 2 - 12); ctx.line_to(w - 3, h / 2); ctx.line_to(x0 + bw - 2, h / 2 + 12)
        ctx.close_path()

    shape()
    ctx.set_source_rgba(*line_col)
    ctx.set_line_width(7)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    shape()
    fill(ctx, fill_col)
    size = label_size(ctx, text, bh * 0.62, bw * 0.84)
    text_at(ctx, text, x0 + bw / 2, y0 + bh / 2, size, text_col, weight=HEAVY,
            outline=WHITE, outline_width=3)
    return s


def mark_plate(w, h, text, colour):
    """A word plate: tenpai and noten marks, the draw banner."""
    s, ctx = surface(w, h)
    round_rect(ctx, 3, 3, w - 6, h - 6, h * 0.3)
    ctx.set_source(vertical_gradient(0, h, [(0, rgb("#1A1A1A", 0.9)), (1, rgb("#000000", 0.9))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(4)
    ctx.stroke()
    size = label_size(ctx, text, h * 0.6, w * 0.84)
    text_at(ctx, text, w / 2, h / 2, size, colour, weight=HEAVY, outline=BLACK, outline_width=2)
    return s


def ryukyoku_banner(w, h):
    s, ctx = surface(w, h)
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgba(0, 0.05, 0.1, 0.2, 0)
    g.add_color_stop_rgba(0.2, 0.05, 0.1, 0.25, 0.92)
    g.add_color_stop_rgba(0.8, 0.05, 0.1, 0.25, 0.92)
    g.add_color_stop_rgba(1, 0.05, 0.1, 0.2, 0)
    ctx.rectangle(0, 10, w, h - 20)
    ctx.set_source(g)
    ctx.fill()
    for y in (10, h - 12):
        g2 = cairo.LinearGradient(0, 0, w, 0)
        g2.add_color_stop_rgba(0, *rgb("#E2B84A", 0))
        g2.add_color_stop_rgba(0.5, *GOLD)
        g2.add_color_stop_rgba(1, *rgb("#E2B84A", 0))
        ctx.rectangle(0, y, w, 2)
        ctx.set_source(g2)
        ctx.fill()
    text_fit(ctx, "流局", (w * 0.3, h * 0.2, w * 0.4, h * 0.6), WHITE, weight=HEAVY,
             outline=rgb("#1D3A80"), outline_width=4)
    return s


def arrow_plate(w, h, up):
    """The score change tag: an arrow out of the panel with room for the amount."""
    s, ctx = surface(w, h)
    colour = rgb("#1E9E4A") if up else rgb("#D0322D")
    if up:
        ctx.move_to(w / 2, 1); ctx.line_to(w / 2 + 26, 24); ctx.line_to(w / 2 - 26, 24)
        ctx.close_path()
        fill(ctx, colour)
        round_rect(ctx, 2, 22, w - 4, h - 24, 12)
    else:
        ctx.move_to(w / 2, h - 1); ctx.line_to(w / 2 + 26, h - 24); ctx.line_to(w / 2 - 26, h - 24)
        ctx.close_path()
        fill(ctx, colour)
        round_rect(ctx, 2, 2, w - 4, h - 24, 12)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.8)
    ctx.set_line_width(2)
    ctx.stroke()
    return s


def rank_icon(n):
    """A rank medal: ribbon tails, a rim, and the rank inside an inner ring with room
    around it."""
    size = 64
    s, ctx = surface(size, size)
    colours = {1: ("#FFE27A", "#D49A12"), 2: ("#F2F4F7", "#9AA3AE"),
               3: ("#F4C09A", "#B0652E"), 4: ("#B9D3F2", "#4E6F9A")}
    a, b = colours[n]
    cx, cy, r = size / 2, size * 0.43, size * 0.41
    # ribbon tails
    for dx in (-1, 1):
        ctx.move_to(cx + dx * 5, cy + r * 0.5)
        ctx.line_to(cx + dx * 20, size - 1)
        ctx.line_to(cx + dx * 12, size - 6)
        ctx.line_to(cx + dx * 4, size - 1)
        ctx.close_path()
        fill(ctx, rgb("#C3121D") if n == 1 else rgb("#1D5CC0"))
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(vertical_gradient(cy - r, cy + r, [(0, rgb(a)), (1, rgb(b))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*mix(rgb(b), BLACK, 0.4))
    ctx.set_line_width(1.5)
    ctx.stroke()
    # the inner ring: a lighter disc the rank sits in
    ctx.arc(cx, cy, r * 0.76, 0, 2 * math.pi)
    ctx.set_source(vertical_gradient(cy - r, cy + r, [(0, mix(rgb(a), WHITE, 0.45)), (1, rgb(a))]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*mix(rgb(b), BLACK, 0.25))
    ctx.set_line_width(1)
    ctx.stroke()
    text_fit(ctx, "%d位" % n, (cx - r * 0.5, cy - r * 0.3, r * 1.0, r * 0.6),
             TEXT_DARK, weight=HEAVY)
    return s


SEAL_INK = rgb("#D93A26")  # 朱色, the vermilion of a seal


def _seal_noise(seed):
    """A fixed sequence in [0, 1) (a small linear congruential generator), so the worn
    edge of a seal is the same on every run."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2147483648
        yield state / 2147483648.0


def stamp(w, h, text):
    """A limit-hand stamp: a solid vermilion seal, slightly turned, with white lettering
    inside a white rule, on transparent ground. Its edge and ink are a little worn."""
    s, ctx = surface(w, h)
    noise = _seal_noise(sum(ord(c) for c in text))
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.1)
    bw, bh = w * 0.86, h * 0.74
    # the seal's outline, its corners rounded and its edge a little uneven
    points = []
    steps = 72
    r = 10
    for i in range(steps):
        a = 2 * math.pi * i / steps
        # a rounded rectangle in polar form: walk the perimeter of a superellipse
        ca, sa = math.cos(a), math.sin(a)
        px = (abs(ca) ** 0.25) * (1 if ca >= 0 else -1) * bw / 2
        py = (abs(sa) ** 0.25) * (1 if sa >= 0 else -1) * bh / 2
        jitter = 1.0 - 0.012 * next(noise)
        points.append((px * jitter, py * jitter))
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.set_source_rgba(*SEAL_INK)
    ctx.fill()
    # the white rule inside
    round_rect(ctx, -bw / 2 + 7, -bh / 2 + 7, bw - 14, bh - 14, r)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(2.2)
    ctx.stroke()
    text_fit(ctx, text, (-bw / 2 + 17, -bh / 2 + 14, bw - 34, bh - 28), WHITE,
             family=TILE_FONT, weight=HEAVY, outline=WHITE, outline_width=0.8)
    # worn specks where the ink did not take
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    for _ in range(26):
        x = (next(noise) - 0.5) * bw * 0.96
        y = (next(noise) - 0.5) * bh * 0.96
        rr = 0.5 + next(noise) * 1.3
        ctx.arc(x, y, rr, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.45 + 0.4 * next(noise))
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    return s


def small_mark(text, colour):
    """A 20-unit mark on a result tile (dora, ura dora): a solid square of colour with
    the one character as large as the square allows, in white."""
    size = 20
    s, ctx = surface(size, size)
    round_rect(ctx, 0.5, 0.5, size - 1, size - 1, 4)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgba(*mix(colour, BLACK, 0.45))
    ctx.set_line_width(1)
    ctx.stroke()
    # drawn at its size with the strokes fitted to the pixel grid, so 裏 keeps its lines;
    # its ink centred on the square, moved by whole pixels
    layout = _layout(ctx, text, UI_FONT, BOLD, 17, hint=True)
    ink, _ = layout.get_pixel_extents()
    px = 1.0 / draw.SCALE
    dx = round((size / 2 - (ink.x + ink.width / 2)) / px) * px
    dy = round((size / 2 - (ink.y + ink.height / 2)) / px) * px
    ctx.move_to(dx, dy)
    ctx.set_source_rgba(*WHITE)
    PangoCairo.show_layout(ctx, layout)
    return s


def word_badge(w, h, text, colour):
    s, ctx = surface(w, h)
    round_rect(ctx, 1, 1, w - 2, h - 2, min(h / 2, 10))
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.5)
    ctx.stroke()
    size = label_size(ctx, text, h * 0.62, w * 0.86)
    text_at(ctx, text, w / 2, h / 2, size, WHITE, weight=HEAVY)
    return s


def stripe(w, h, shade):
    s, ctx = surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(*(rgb("#FFFFFF", 0.10) if shade == 1 else rgb("#FFFFFF", 0.04)))
    ctx.fill()
    ctx.rectangle(8, h - 1, w - 16, 1)
    ctx.set_source_rgba(*rgb("#E2B84A", 0.35))
    ctx.fill()
    return s


def inset(w, h):
    """A sunken list background."""
    s, ctx = surface(w, h)
    round_rect(ctx, 1, 1, w - 2, h - 2, 10)
    ctx.set_source_rgba(0, 0, 0, 0.38)
    ctx.fill_preserve()
    # a quiet edge: the list lies on the inner panel, whose own gold line runs close by
    ctx.set_source_rgba(*rgb("#E2B84A", 0.4))
    ctx.set_line_width(1.5)
    ctx.stroke()
    return s


# --- Rules picture. -------------------------------------------------------------------

# The rules as paragraphs; "|" marks where a line may break (between phrases).
RULES = [
    ("対局", ["東風戦|（東1局〜東4局）です。", "持ち点は|全員|25,000点から|始まります。"]),
    ("牌とドラ", ["赤ドラは|各色の5に|1枚ずつ、|計3枚です。",
              "カンをすると|ドラ表示牌が|1枚増えます。", "ドラだけでは|アガれません。"]),
    ("アガリ", ["喰いタン|（鳴いた断么九）|ありです。",
             "ダブロンはありません。|あなた・下家・対面・上家の順に、|1人だけが|アガれます。",
             "役満は13翻|（ダブル役満なし）です。"]),
    ("リーチ", ["門前でテンパイし、|山が4枚以上|残っていれば|リーチできます。|供託は|1,000点です。",
             "リーチ後は|ツモ切りに|なります。"]),
    ("流局と連荘", ["山がなくなると|流局です。|ノーテン罰符は合計3,000点です。",
               "親がアガるか、|流局時に|親がテンパイなら|連荘し、|積み棒が|1本増えます。"]),
    ("対局の終わり", ["誰かの持ち点が|0点以下に|なったとき、|東4局が終わったとき、",
                "東4局の親が|トップで|連荘したときに|終了します。"]),
]


def rule_picture(w, h):
    s, ctx = framed_panel(w, h, header=80)
    text_at(ctx, "ルール", w / 2, 44, 40, WHITE, weight=HEAVY, outline=rgb("#5A0C12"),
            outline_width=3)
    y = 114
    text_w = w - 54 - 40
    for title, paragraphs in RULES:
        round_rect(ctx, 34, y - 15, 10, 30, 3)
        fill(ctx, GOLD)
        text_at(ctx, title, 54, y, 24, GOLD_LIGHT, anchor=0.0, weight=HEAVY)
        y += 32
        for paragraph in paragraphs:
            for line in draw.phrase_lines(ctx, paragraph, text_w, 19):
                text_at(ctx, line, 54, y, 19, IVORY, anchor=0.0, weight=REGULAR)
                y += 25
        y += 9
    assert y - 9 < h - 16, "the rules do not fit their picture (%d)" % y
    return s


# --- Title pictures. ------------------------------------------------------------------

def title_background(w, h):
    s, ctx = surface(w, h)
    felt(ctx, w, h, centre_y=h * 0.4, light=rgb("#2C8A55"), dark=rgb("#082F1A"))
    # a few large tiles resting on the felt around the buttons
    placed = [((2, 1, False), 40, 840, -0.35), ((4, 3, False), 470, 860, 0.3),
              ((0, 5, True), 540, 260, -0.2), ((1, 1, False), 30, 250, 0.25),
              ((3, 1, False), 250, 930, 0.08)]
    for face, x, y, a in placed:
        t = tiles.tile_surface(88, 144, 30, face, 0)
        ctx.save()
        ctx.translate(x + 44, y + 72)
        ctx.rotate(a)
        ctx.set_source_surface(t, -44, -72)
        ctx.paint_with_alpha(0.55)
        ctx.restore()
    return s


def logo(w, h):
    s, ctx = surface(w, h)
    # three tiles above the name
    for i, face in enumerate(((4, 3, False), (4, 2, False), (4, 1, False))):
        t = tiles.tile_surface(56, 92, 18, face, 0)
        ctx.set_source_surface(t, w / 2 - 90 + i * 62, 8)
        ctx.paint()
    text_fit(ctx, "リーチ麻雀", (20, 110, w - 40, 110), rgb("#FFE58A"), weight=HEAVY,
             outline=rgb("#4A2400"), outline_width=6, shadow=(0, 5, rgb("#000000", 0.5)))
    round_rect(ctx, w / 2 - 90, 232, 180, 42, 21)
    fill(ctx, rgb("#C3121D"))
    text_at(ctx, "東風戦", w / 2, 253, 28, WHITE, weight=HEAVY)
    return s


def footer(w, h):
    s, ctx = surface(w, h)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(vertical_gradient(0, h, [(0, rgb("#1E120A", 0.0)), (0.35, rgb("#1E120A", 0.85)),
                                            (1, rgb("#120A05", 0.95))]))
    ctx.fill()
    ctx.rectangle(0, h * 0.35, w, 2)
    fill(ctx, rgb("#E2B84A", 0.6))
    text_at(ctx, "© リーチ麻雀", w / 2, h * 0.68, 20, rgb("#E8D9B0", 0.8), weight=REGULAR)
    return s


# --- Everything. ----------------------------------------------------------------------

BALLOON_WORDS = [("reach", "リーチ", True), ("ron", "ロン", True), ("tumo", "ツモ", True),
                 ("pon", "ポン", False), ("ti", "チー", False), ("kan", "カン", False)]
# seat part of the name, size, side the tail points to (toward the seat)
BALLOON_SEATS = [("", (200, 96), "bottom"), ("right_", (180, 96), "right"),
                 ("back_", (200, 96), "top"), ("left_", (180, 96), "left")]


def generate(root):
    pictures.clear()
    # Table.
    out(root, "load_datas/bg_main.png", table_background(640, 1136))
    out(root, "info/bg_center.png", centre_panel(276, 330))
    for n in range(1, 5):
        out(root, "info/icon_kaze_%d.png" % n, wind_icon(n))
    out(root, "info/icon_tenbo_1.png", point_stick(1))
    out(root, "info/icon_tenbo_2.png", point_stick(2))
    button_set(root, "info", "btn_squeal", 200, 35, "鳴きあり", "blue")
    button_set(root, "info", "btn_squeal_none", 200, 35, "鳴きなし", "wine")
    button_set(root, "info", "btn_list", 200, 35, "役一覧", "purple")
    out(root, "info/tenpai.png", mark_plate(200, 64, "テンパイ", rgb("#FFD75E")))
    out(root, "info/noten.png", mark_plate(200, 64, "ノーテン", rgb("#AFC3D9")))
    out(root, "info/ryukyoku.png", ryukyoku_banner(600, 150))
    out(root, "info/rule.png", rule_picture(600, 900))
    for seat, (bw, bh), tail in BALLOON_SEATS:
        for key, word, strong in BALLOON_WORDS:
            out(root, "balloon/balloon_%s%s.png" % (seat, key), balloon(bw, bh, word, tail, strong))

    # Declarations and calls.
    button_set(root, "ron_tsumo", "btn_tsumo", 240, 100, "ツモ", "gold")
    button_set(root, "ron_tsumo", "btn_ron", 240, 100, "ロン", "red")
    button_set(root, "ron_tsumo", "btn_pass", 160, 70, "パス", "teal")
    button_set(root, "ron_tsumo", "btn_reach", 160, 70, "リーチ", "orange")
    button_set(root, "ron_tsumo", "btn_reach_cancel", 160, 70, "キャンセル", "indigo")
    for key, word in (("ti", "チー"), ("pon", "ポン"), ("kan", "カン")):
        button_set(root, "squeal", "squeal_list_" + key, 150, 90, word, "blue",
                   states=("off", "on", "dis"))
    button_set(root, "squeal", "squeal_list_pass", 164, 90, "パス", "teal")
    s, _ = plate(380, 90, radius=14)
    out(root, "squeal/back_select.png", s)

    # Header and in-match panels.
    button_set(root, "header", "header_score", 150, 60, "点数", "green", radius=10)
    button_set(root, "header", "header_setting", 150, 60, "設定", "indigo", radius=10)
    for key, word in (("bgm", "BGM"), ("se", "効果音")):
        for enabled in (True, False):
            for st in ("off", "on"):
                out(root, "setting/setting_%s_%s_%s.png" % (key, "enable" if enabled else "disable", st),
                    toggle(400, 90, word, enabled, st))
    button_set(root, "setting", "setting_rules", 400, 90, "ルール", "blue")
    button_set(root, "setting", "setting_retry", 400, 90, "タイトルへ戻る", "red")
    button_set(root, "close", "btn_close", 200, 70, "閉じる", "teal")
    frame, ctx = framed_panel(612, 892, radius=16)
    out(root, "list_page/list_frame.png", frame)

    # Result screens.
    # the band holds the stage (result) or the title (records); the list and the rows
    # sit on the inner panel
    s, ctx = framed_panel(620, 900, header=84, inner=(14, 94, 592, 796))
    out(root, "result/bg_results.png", s)
    out(root, "result/title_results.png", ribbon(320, 56, rgb("#3C62B0"), rgb("#18306E")))
    out(root, "result/bg_results_list.png", inset(580, 380))
    out(root, "result/line_results_list_1.png", stripe(580, 60, 1))
    out(root, "result/line_results_list_2.png", stripe(580, 60, 2))
    out(root, "result/icon_dora.png", word_badge(70, 40, "ドラ", rgb("#D11F2D")))
    out(root, "result/icon_uradora.png", word_badge(90, 40, "裏ドラ", rgb("#1D5CC0")))
    out(root, "result/icon_dora_small.png", small_mark("ド", rgb("#D11F2D")))
    out(root, "result/icon_uradora_small.png", small_mark("裏", rgb("#1D4FB0")))
    s, _ = plate(580, 56, radius=12, colour=rgb("#0A2818", 0.95), line_w=2)
    out(root, "result/footer_results.png", s)
    for key, word in (("mangan", "満貫"), ("haneman", "跳満"), ("baiman", "倍満"), ("sanbaiman", "三倍満"),
                      ("yakuman", "役満")):
        out(root, "result/stamp_%s.png" % key, stamp(200, 120, word))
    button_set(root, "result", "btn_next", 200, 70, "次へ", "gold")
    button_set(root, "result", "btn_tweet", 200, 70, "シェア", "blue")
    out(root, "score/score_frame.png", framed_panel(290, 150, inner=(14, 14, 262, 122), radius=16)[0])
    out(root, "score/score_anime_up.png", arrow_plate(200, 70, True))
    out(root, "score/score_anime_down.png", arrow_plate(200, 70, False))
    for n in range(1, 5):
        out(root, "last_result/icon_rank%d.png" % n, rank_icon(n))
    s, ctx = framed_panel(560, 300, header=66, inner=(14, 76, 532, 210))
    text_at(ctx, "最終結果", 280, 37, 32, WHITE, weight=HEAVY, outline=rgb("#5A0C12"),
            outline_width=2.5)
    out(root, "last_result/final_result.png", s)
    button_set(root, "last_result", "btn_move_title", 360, 90, "タイトルへ", "gold")
    out(root, "history/bg_history_list.png", inset(580, 800))

    # Title.
    out(root, "tittle/bg_title.png", title_background(640, 1136))
    out(root, "tittle/title.png", logo(600, 280))
    for key, word in (("bgm", "BGM"), ("se", "効果音")):
        for enabled in (True, False):
            for st in ("off", "on"):
                out(root, "tittle/title_%s_%s_%s.png" % (key, "enable" if enabled else "disable", st),
                    toggle(170, 56, word, enabled, st))
    s, _ = plate(560, 330, radius=26, colour=rgb("#0B2E1C", 0.82))
    out(root, "tittle/bg_btn.png", s)
    button_set(root, "tittle", "btn_start", 480, 110, "対局開始", "gold")
    # With an unfinished match kept, the start row holds two buttons side by side.
    button_set(root, "tittle", "btn_continue", 230, 110, "続きから", "orange")
    button_set(root, "tittle", "btn_start_half", 230, 110, "対局開始", "gold")
    button_set(root, "tittle", "btn_rules", 200, 90, "ルール", "blue")
    button_set(root, "tittle", "btn_history", 200, 90, "戦績", "green")
    button_set(root, "tittle", "btn_ranking", 120, 80, "ランキング", "purple")
    out(root, "tittle/title_footer.png", footer(640, 100))
    return pictures
