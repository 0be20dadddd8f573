"""Small drawing helpers over cairo and Pango shared by the tile and screen pictures."""

import math
import os

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

UI_FONT = "Noto Sans CJK JP"
TILE_FONT = "Noto Serif CJK JP"


def rgb(hex_colour, alpha=1.0):
    """'#rrggbb' to a cairo colour tuple."""
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    """Linear blend of two colour tuples."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# Pixels per design unit of the pictures being drawn. Every picture is drawn in design
# units (the 640 x 1136 design area); generate.py draws the whole set at 1 and again at 2
# for the "@2x" files that phones, which scale the design about 1.8 times, show.
SCALE = 1


def suffix():
    """The file-name mark of the current scale: "" at 1, "@2x" at 2."""
    return "" if SCALE == 1 else "@%dx" % SCALE


def surface(w, h):
    """A transparent picture of w x h design units at the current scale; the context
    draws in design units."""
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(round(w * SCALE)), int(round(h * SCALE)))
    s.set_device_scale(SCALE, SCALE)
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_GOOD)
    return s, ctx


def size(s):
    """The size of a picture in design units."""
    return s.get_width() / SCALE, s.get_height() / SCALE


def scaled_name(path):
    """path with the scale mark before its extension: a/b.png -> a/b@2x.png."""
    stem, ext = os.path.splitext(path)
    return stem + suffix() + ext


def save(s, path):
    """Writes a picture; path is its 1x name, the scale mark is added here."""
    path = scaled_name(path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    s.write_to_png(path)


def round_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def fill(ctx, colour):
    ctx.set_source_rgba(*colour)
    ctx.fill()


def vertical_gradient(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *colour)
    return g


def _layout(ctx, text, family, weight, size, hint=False):
    """A Pango layout of text at an absolute size. Outlines are unhinted so that a
    picture scales evenly; hint fits the strokes to the pixel grid instead (for the
    smallest marks, where a soft stroke turns grey)."""
    layout = PangoCairo.create_layout(ctx)
    desc = Pango.FontDescription()
    desc.set_family(family)
    desc.set_weight(weight)
    desc.set_absolute_size(size * Pango.SCALE)
    layout.set_font_description(desc)
    layout.set_text(text, -1)
    opts = cairo.FontOptions()
    opts.set_hint_style(cairo.HINT_STYLE_FULL if hint else cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    PangoCairo.context_set_font_options(layout.get_context(), opts)
    layout.context_changed()
    return layout


BOLD = Pango.Weight.BOLD
HEAVY = Pango.Weight.HEAVY
REGULAR = Pango.Weight.NORMAL


def text_fit(ctx, text, box, colour, family=UI_FONT, weight=BOLD, stretch=1.0,
             outline=None, outline_width=0.0, shadow=None, align=0.5):
    """Draws text scaled so that its ink fills the box (x, y, w, h).

    The glyphs keep their shape unless stretch > 1 allows them to grow taller than wide
    by at most that factor (tile numerals are drawn a little tall). align places the ink
    horizontally: 0 left, 0.5 centre, 1 right.
    """
    x, y, w, h = box
    layout = _layout(ctx, text, family, weight, 100)
    ink, _ = layout.get_pixel_extents()
    if ink.width == 0 or ink.height == 0:
        return
    sx = w / ink.width
    sy = h / ink.height
    s = min(sx, sy)
    sx_used = s
    sy_used = min(sy, s * stretch)
    ctx.save()
    ox = x + (w - ink.width * sx_used) * align
    oy = y + (h - ink.height * sy_used) / 2.0
    ctx.translate(ox, oy)
    ctx.scale(sx_used, sy_used)
    ctx.translate(-ink.x, -ink.y)
    if shadow is not None:
        ctx.save()
        dx, dy, scol = shadow
        ctx.translate(dx / sx_used, dy / sy_used)
        PangoCairo.layout_path(ctx, layout)
        ctx.set_source_rgba(*scol)
        ctx.fill()
        ctx.restore()
    PangoCairo.layout_path(ctx, layout)
    if outline is not None and outline_width > 0:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(outline_width * 2 / min(sx_used, sy_used))
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*colour)
    ctx.fill()
    ctx.restore()


def text_at(ctx, text, cx, cy, size, colour, family=UI_FONT, weight=BOLD, anchor=0.5,
            outline=None, outline_width=0.0):
    """Draws text of a given pixel size with its logical box centred vertically on cy;
    anchor 0 puts its left edge on cx, 0.5 its centre, 1 its right edge."""
    layout = _layout(ctx, text, family, weight, size)
    _, logical = layout.get_pixel_extents()
    ctx.save()
    ctx.translate(cx - logical.width * anchor, cy - logical.height / 2.0)
    PangoCairo.layout_path(ctx, layout)
    if outline is not None and outline_width > 0:
        ctx.set_source_rgba(*outline)
        ctx.set_line_width(outline_width * 2)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*colour)
    ctx.fill()
    ctx.restore()


def text_uniform(ctx, text, box, colour, reference, family=UI_FONT, weight=BOLD, widen=1.0,
                 embolden=0.0):
    """Draws text at the one scale at which `reference` fills the box's height, so that a
    set of glyphs (the numerals of a suit) share one size, baseline and stroke weight
    whatever their own ink. widen stretches the glyphs sideways (never past the box);
    embolden thickens every stroke by that fraction of the box height, in the ink's colour."""
    x, y, w, h = box
    ref = _layout(ctx, reference, family, weight, 100)
    ref_ink, _ = ref.get_pixel_extents()
    layout = _layout(ctx, text, family, weight, 100)
    ink, _ = layout.get_pixel_extents()
    if ref_ink.height == 0 or ink.width == 0:
        return
    grow = embolden * h
    sy = (h - grow) / ref_ink.height
    sx = min(sy * widen, (w - grow) / ink.width)
    ctx.save()
    ctx.translate(x + (w - ink.width * sx) / 2.0 - ink.x * sx,
                  y + grow / 2.0 - ref_ink.y * sy)
    ctx.scale(sx, sy)
    PangoCairo.layout_path(ctx, layout)
    ctx.set_source_rgba(*colour)
    if grow > 0:
        ctx.save()
        ctx.identity_matrix()
        ctx.set_line_width(grow)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        ctx.restore()
    ctx.fill()
    ctx.restore()


# Marks that may not begin a line of Japanese text: particles that lean on the word
# before them, and closing punctuation.
NO_LINE_START = "のはがをにへとでもや。、）」』・ー"


def phrase_lines(ctx, text, width, size, family=UI_FONT, weight=REGULAR):
    """Breaks text into lines no wider than width, only between phrases: `text` marks
    the places a line may break with "|" (a new sentence after "。" may always start a
    line). Raises when a phrase alone is too wide or a line would begin with a particle
    or a closing mark."""
    phrases = [p for p in text.replace("。", "。|").split("|") if p]

    def wide(s):
        _, logical = _layout(ctx, s, family, weight, size).get_pixel_extents()
        return logical.width

    lines = []
    for phrase in phrases:
        if lines and wide(lines[-1] + phrase) <= width:
            lines[-1] += phrase
        else:
            if wide(phrase) > width:
                raise ValueError("the phrase %r is wider than its line" % phrase)
            lines.append(phrase)
    for line in lines:
        if line[0] in NO_LINE_START:
            raise ValueError("a line begins with %r: %r" % (line[0], line))
    return lines
