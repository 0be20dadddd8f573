#!/usr/bin/python3
"""Draws every picture, sound and data file of the game into the resource folders.

    /usr/bin/python3 tools/resources/generate.py [--root resources] [--contact FILE]

Deterministic: the same sources give the same files. Needs python3-cairo,
python3-gi-cairo, gir1.2-pango-1.0, fonts-noto-cjk and lame (see README.md).
"""

import argparse
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import draw  # noqa: E402
import pages  # noqa: E402
import sounds  # noqa: E402
import tiles  # noqa: E402
import ui  # noqa: E402


def contact_sheet(path, tile_pictures, ui_pictures):
    """One PNG with every tile face, every small frame, the backs and every picture of
    the screens, at 1:1 (only the full-screen and panel pictures are shown smaller)."""
    width = 1900
    items = []  # (section title, [(caption, surface, scale)])
    items.append(("hand faces 44 x 72", [("", s, 1.0) for s in tile_pictures["faces"]]))
    for (name, _, _), frames in zip(tiles.SHEETS, tile_pictures["small"]):
        items.append((name + " frames", [("", s, 1.0) for s in frames]))
    items.append(("backs: up, right, left, ura", [("", s, 1.0) for s in tile_pictures["backs"]]))
    buttons = [(p, s) for p, s in ui_pictures if p.rsplit("_", 1)[-1] in ("off.png", "on.png", "dis.png")]
    others = [(p, s) for p, s in ui_pictures if (p, s) not in buttons]
    items.append(("buttons (normal, pressed, disabled)",
                  [(os.path.basename(p), s, 1.0) for p, s in buttons]))
    shown = []
    for p, s in others:
        sw, sh = draw.size(s)
        scale = min(1.0, 300.0 / sh, 600.0 / sw)
        shown.append((os.path.basename(p), s, scale))
    items.append(("other pictures (large ones shown smaller)", shown))

    def layout(ctx):
        y = 10
        for title, row in items:
            if ctx is not None:
                draw.text_at(ctx, title, 12, y + 12, 18, draw.rgb("#FFE9A3"), anchor=0.0)
            y += 30
            x, line_h = 12, 0
            for caption, s, scale in row:
                w, h = draw.size(s)[0] * scale, draw.size(s)[1] * scale
                cap_h = 16 if caption else 0
                if x + max(w, len(caption) * 6.2) > width - 12:
                    x, y, line_h = 12, y + line_h + 8, 0
                if ctx is not None:
                    ctx.save()
                    ctx.translate(x, y)
                    ctx.scale(scale, scale)
                    ctx.set_source_surface(s, 0, 0)
                    ctx.paint()
                    ctx.restore()
                    if caption:
                        draw.text_at(ctx, caption, x, y + h + 8, 11, draw.rgb("#FFFFFF", 0.85),
                                     anchor=0.0, weight=draw.REGULAR)
                x += max(w, len(caption) * 6.2) + 6  # room for the caption under it
                line_h = max(line_h, h + cap_h)
            y += line_h + 14
        return y

    height = int(layout(None)) + 10
    s, ctx = draw.surface(width, height)
    ctx.set_source_rgba(*draw.rgb("#1F5C3A"))
    ctx.paint()
    layout(ctx)
    draw.save(s, path)


def optimise(root):
    """Recompresses every PNG without loss with optipng when it is installed (the
    committed files are optimised; the pixels are the same either way)."""
    optipng = shutil.which("optipng")
    if optipng is None:
        print("optipng not found: PNGs left as cairo wrote them")
        return
    pngs = sorted(os.path.join(d, f) for d, _, files in os.walk(root) for f in files
                  if f.endswith(".png"))
    batches = [pngs[i::6] for i in range(6)]
    jobs = [subprocess.Popen([optipng, "-quiet", "-o2", "-strip", "all"] + b)
            for b in batches if b]
    if any(job.wait() != 0 for job in jobs):
        sys.exit("optipng failed")


def main():
    repo = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--root", default=os.path.join(repo, "resources"),
                        help="the resources folder to write into")
    parser.add_argument("--contact", default=os.path.join(repo, "build", "contact_sheet.png"),
                        help="where to write the contact sheet")
    parser.add_argument("--no-sound", action="store_true", help="skip the sounds")
    parser.add_argument("--no-optimise", action="store_true",
                        help="leave the PNGs as cairo wrote them (faster while drawing)")
    args = parser.parse_args()

    # Every picture at 2x, then at 1x; the contact sheet shows the 1x set.
    for scale in (2, 1):
        draw.SCALE = scale
        tile_pictures = tiles.generate(args.root)
        ui_pictures = ui.generate(args.root)
    pages.generate(args.root)
    if not args.no_sound:
        sounds.generate(args.root)
    contact_sheet(args.contact, tile_pictures, ui_pictures)
    if not args.no_optimise:
        optimise(args.root)
    print("resources written to %s; contact sheet %s" % (args.root, args.contact))


if __name__ == "__main__":
    main()
