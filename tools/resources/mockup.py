#!/usr/bin/python3
"""Composes a mid-hand table from the generated pictures, to look at the art as a player
sees it: the human's hand with a meld, four rivers, the computer seats' backs, the
centre panel with its dora, a balloon and a call panel.

    /usr/bin/python3 tools/resources/mockup.py [--root resources] [--scale 1.8] OUT.png

At a scale above 1 it draws from the @2x pictures, as a phone does. The placement is
close to the game's layouts, not exact; it is for looking, not for measuring.
"""

import argparse
import os
import re

import cairo

class Table:
    def __init__(self, root, scale):
        self.root = root
        self.k = scale
        self.double = scale > 1.0
        self.s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(640 * scale), int(1136 * scale))
        self.ctx = cairo.Context(self.s)
        self.ctx.scale(scale, scale)
        self.sheets = {}

    def _png(self, path):
        if self.double:
            stem, ext = os.path.splitext(path)
            path = stem + "@2x" + ext
        return cairo.ImageSurface.create_from_png(os.path.join(self.root, path)), 2.0 if self.double else 1.0

    def picture(self, path, x, y):
        """Draws a picture with its top left at (x, y) in design units."""
        img, f = self._png(path)
        self._paint(img, f, 0, 0, img.get_width(), img.get_height(), x, y)

    def frame(self, sheet, name, x, y):
        if sheet not in self.sheets:
            plist = "pi/trash/%s%s.plist" % (sheet, "@2x" if self.double else "")
            text = open(os.path.join(self.root, plist), encoding="utf-8").read()
            rects = dict((m.group(1), tuple(int(v) for v in m.groups()[1:])) for m in re.finditer(
                r"<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*"
                r"<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>", text))
            self.sheets[sheet] = (self._png("pi/trash/%s.png" % sheet), rects)
        (img, f), rects = self.sheets[sheet]
        fx, fy, fw, fh = rects[name]
        self._paint(img, f, fx, fy, fw, fh, x, y)

    def _paint(self, img, f, sx, sy, sw, sh, x, y):
        ctx = self.ctx
        ctx.save()
        ctx.translate(x, y)
        ctx.rectangle(0, 0, sw / f, sh / f)
        ctx.clip()
        ctx.scale(1 / f, 1 / f)
        ctx.set_source_surface(img, -sx, -sy)
        ctx.get_source().set_filter(cairo.FILTER_GOOD)
        ctx.paint()
        ctx.restore()


HAND = ["wz2", "wz3", "wz5_red", "pz6", "pz7", "pz8", "pz9", "sz7", "sz8", "sz9"]
RIVERS = {
    "front": ["kz4", "sg1", "wz9", "pz1", "sz5_red", "wz7", "sz2", "pz3"],
    "right": ["kz2", "pz9", "wz1", "sz4", "pz5_red", "sz9", "wz6"],
    "back": ["sg2", "kz3", "wz8", "pz2", "sz1", "pz8", "wz4"],
    "left": ["kz1", "sz7", "pz6", "wz3", "sz3", "pz7", "wz5"],
}


def compose(root, scale):
    t = Table(root, scale)
    t.picture("load_datas/bg_main.png", 0, 0)
    # centre panel and dora
    t.picture("info/bg_center.png", 182, 380)
    t.picture("info/icon_kaze_1.png", 300, 400)
    for i, name in enumerate(["trash_front_pz4.png", "dora_back.png", "dora_back.png", "dora_back.png",
                              "dora_back.png"]):
        t.frame("trash_front", name, 320 - 95 + i * 38, 458)
    t.picture("info/btn_squeal_off.png", 220, 610)
    t.picture("info/btn_list_off.png", 220, 660)
    # computer hands
    for i in range(13):
        t.picture("pi/cpuPi/up.png", 50 + i * 41, 70)
        t.picture("pi/cpuPi/right.png", 606, 170 + i * 50)
        t.picture("pi/cpuPi/left.png", 12, 170 + i * 50)
    # rivers: six tiles a row, rows 49 apart (the next row hides the side edge)
    for i, name in enumerate(RIVERS["front"]):
        t.frame("trash_front", "trash_front_%s.png" % name, 206 + (i % 6) * 38, 735 + (i // 6) * 49)
    for i, name in enumerate(RIVERS["back"]):
        t.frame("trash_back", "trash_back_%s.png" % name, 396 - (i % 6) * 38, 300 - (i // 6) * 49)
    for i, name in enumerate(RIVERS["right"]):
        t.frame("trash_right", "trash_right_%s.png" % name, 470 + (i // 6) * 50, 690 - (i % 6) * 37)
    for i, name in enumerate(RIVERS["left"]):
        t.frame("trash_left", "trash_left_%s.png" % name, 120 - (i // 6) * 50, 400 + (i % 6) * 37)
    # a pon of 發 by the human, the middle tile turned toward the seat it came from
    t.frame("trash_front", "trash_front_sg2.png", 500, 1050)
    t.frame("trash_right", "trash_right_sg2.png", 538, 1062)
    t.frame("trash_front", "trash_front_sg2.png", 588, 1050)
    # the human's hand and the drawn tile
    for i, name in enumerate(HAND):
        t.picture("pi/%s.png" % name, 4 + i * 44, 1040)
    t.picture("pi/sz6.png", 4 + 10 * 44 + 8, 1040)
    # a call panel over the hand
    t.picture("squeal/back_select.png", 130, 930)
    t.picture("squeal/squeal_list_pon_off.png", 150, 930)
    t.picture("squeal/squeal_list_kan_dis.png", 300, 930)
    t.picture("squeal/squeal_list_pass_off.png", 450, 930)
    t.picture("balloon/balloon_right_pon.png", 380, 500)
    return t.s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.dirname(here)), "resources"))
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args()
    compose(args.root, args.scale).write_to_png(args.out)


if __name__ == "__main__":
    main()
