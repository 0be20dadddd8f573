"""Data files: the yaku list page and the sample advertising configuration."""

import html
import json
import os

# The yaku catalogue in role order: name, closed han, open han (None: not with an open
# hand), one line on how it is made, "|" marking where the line may break (between
# phrases, so that "1翻" or a last character never stands apart).
YAKU = [
    ("立直", 1, None, "門前で|テンパイを|宣言する。|供託は|1,000点。"),
    ("一発", 1, None, "リーチ後、|鳴きが入らないまま|一巡以内に|アガる。"),
    ("門前清自摸和", 1, None, "門前のまま|ツモで|アガる。"),
    ("平和", 1, None, "4面子すべて|順子で、|両面待ち。|雀頭は|符のつかない牌|（三元牌・自風・場風以外）。"),
    ("断么九", 1, 1, "2〜8の|数牌だけで|手を作る。|鳴いてもよい。"),
    ("一盃口", 1, None, "同じ順子を|2組|そろえる。"),
    ("役牌（白）", 1, 1, "白を|刻子にする。"),
    ("役牌（發）", 1, 1, "發を|刻子にする。"),
    ("役牌（中）", 1, 1, "中を|刻子にする。"),
    ("自風牌", 1, 1, "自分の風の牌を|刻子にする。"),
    ("場風牌", 1, 1, "場風（東）を|刻子にする。"),
    ("嶺上開花", 1, 1, "カンの|補充牌で|アガる。"),
    ("槍槓", 1, 1, "他家が|加槓した牌で|ロンする。"),
    ("海底摸月", 1, 1, "山の|最後の牌を|ツモって|アガる。"),
    ("河底撈魚", 1, 1, "最後の|捨て牌で|ロンする。"),
    ("ドラ", 1, 1, "ドラ1枚ごとに1翻。|赤5も|1枚ごとに1翻。|ドラだけでは|アガれない。"),
    ("裏ドラ", 1, None, "リーチで|アガったとき、|裏ドラ1枚ごとに1翻。"),
    ("ダブル立直", 2, None, "鳴きが入る前の、|最初の捨て牌で|リーチする。"),
    ("混全帯么九", 2, 1, "すべての|面子と雀頭に|1・9・字牌が|入る。"),
    ("混老頭", 2, 2, "1・9と|字牌だけで|手を作る。"),
    ("三色同順", 2, 1, "萬子・索子・筒子で|同じ数の|順子を|そろえる。"),
    ("一気通貫", 2, 1, "同じ色で|123・456・789を|そろえる。"),
    ("対々和", 2, 2, "4面子すべてを|刻子にする。"),
    ("三色同刻", 2, 2, "萬子・索子・筒子の|3色すべてで、|同じ数の|刻子を|そろえる。"),
    ("三暗刻", 2, 2, "鳴かずに作った|刻子を|3組|そろえる。"),
    ("三槓子", 2, 2, "カンを|3回する。"),
    ("小三元", 2, 2, "三元牌の|2種を刻子、|残り1種を|雀頭にする。"),
    ("七対子", 2, None, "対子を|7組|そろえる。"),
    ("二盃口", 3, None, "一盃口を|2組|そろえる。"),
    ("純全帯么九", 3, 2, "すべての|面子と雀頭に|1か9が入る。|字牌はなし。"),
    ("混一色", 3, 2, "1色の数牌と|字牌だけで|手を作る。"),
    ("清一色", 6, 5, "1色の|数牌だけで|手を作る。"),
    ("四暗刻", 13, None, "鳴かずに作った|刻子を|4組|そろえる。"),
    ("大三元", 13, 13, "白・發・中を|すべて|刻子にする。"),
    ("字一色", 13, 13, "字牌だけで|手を作る。"),
    ("小四喜", 13, 13, "風牌の|3種を刻子、|残り1種を|雀頭にする。"),
    ("大四喜", 13, 13, "東南西北を|すべて|刻子にする。"),
    ("緑一色", 13, 13, "2・3・4・6・8索と|發だけで|手を作る。"),
    ("九蓮宝燈", 13, None, "門前で、|1色の|1112345678999に|同じ色の1枚を|加えた形。"),
    ("清老頭", 13, 13, "1と9の|数牌だけで|手を作る。"),
    ("四槓子", 13, 13, "カンを|4回する。"),
    ("国士無双", 13, None, "1・9・字牌の|13種を|1枚ずつ、|どれか1種を|もう1枚。"),
    ("天和", 13, None, "親が|配られた14枚で|アガっている。"),
    ("地和", 13, None, "鳴きが入る前に、|子が|最初のツモで|アガる。"),
]

GROUPS = [
    ("1翻", range(0, 15)),
    ("2翻", range(17, 28)),
    ("3翻", range(28, 31)),
    ("6翻", range(31, 32)),
    ("役満（13翻）", range(32, 44)),
    ("ドラ（役ではありません）", range(15, 17)),
]

# The name and han cells repeat their columns' widths: litehtml, which the game's web
# view lays the page out with, ignores widths on <col>, and without them every section's
# table would size its columns to its own names.
STYLE = """
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; padding: 14px 12px 24px; background: #0f3a25; color: #fff8e6;
  font-family: "Noto Sans CJK JP", "Noto Sans JP", sans-serif; font-size: 17px; line-height: 1.45; }
h1 { margin: 2px 0 4px; font-size: 26px; text-align: center; color: #ffe9a3; letter-spacing: 0.1em; }
p.note { margin: 0 0 12px; text-align: center; font-size: 14px; color: #d9cba6; }
h2 { margin: 18px 0 6px; padding: 4px 10px; font-size: 18px; color: #2b1d0e;
  background: #e2b84a; border-radius: 6px; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
col.name { width: 7.6em; } col.han { width: 3.4em; }
th { font-size: 13px; font-weight: normal; color: #d9cba6; padding: 2px 4px; }
td { padding: 7px 4px; border-bottom: 1px solid rgba(226, 184, 74, 0.3); vertical-align: baseline; }
tr:nth-child(even) td { background: rgba(255, 255, 255, 0.05); }
td.name { font-weight: bold; font-size: 18px; white-space: nowrap; width: 6.7em; }
td.han { text-align: center; white-space: nowrap; width: 3.2em; color: #ffe9a3; font-weight: bold; }
td.han.none { color: #8fa596; font-weight: normal; }
td.desc { font-size: 15px; color: #f1e6cc; }
span.p { display: inline-block; white-space: nowrap; }
"""


def _han(value):
    if value is None:
        return '<td class="han none">—</td>'
    return '<td class="han">%d翻</td>' % value


def _phrases(text):
    """Text whose lines break only between its phrases ("|" marks them): each phrase
    keeps together, with a break opportunity after it."""
    parts = [p for p in text.split("|") if p]
    for p in parts:
        assert len(p) >= 2, "a phrase of one character would stand alone: %r" % p
    return "<wbr>".join('<span class="p">%s</span>' % html.escape(p) for p in parts)


def index_html():
    rows = ['<!DOCTYPE html>', '<html lang="ja">', '<head>', '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width, initial-scale=1">',
            '<title>役一覧</title>', '<style>' + STYLE + '</style>', '</head>', '<body>',
            '<h1>役一覧</h1>',
            '<p class="note">%s</p>' % _phrases("門前＝鳴いていない手／|鳴き＝ポン・チー・カンをした手|（—は門前のみ）")]
    for title, roles in GROUPS:
        rows.append('<h2>%s</h2>' % html.escape(title))
        rows.append('<table><colgroup><col class="name"><col class="han"><col class="han"><col></colgroup>')
        rows.append('<tr><th></th><th>門前</th><th>鳴き</th><th></th></tr>')
        for r in roles:
            name, closed, opened, desc = YAKU[r]
            rows.append('<tr data-role="%d"><td class="name">%s</td>%s%s<td class="desc">%s</td></tr>'
                        % (r, html.escape(name), _han(closed), _han(opened), _phrases(desc)))
        rows.append('</table>')
    rows += ['</body>', '</html>', '']
    return "\n".join(rows)


def ad_config():
    """A sample advertising configuration in the shape the splash scene reads."""
    return {
        "ad_spots": {
            "interstitial": {
                "ads": {
                    "ad_generation10743": {"rate": 50},
                    "admob10745": {"rate": 50},
                }
            },
            "banner": {
                "ads": {
                    "ad_generation10741": {"rate": 30},
                    "admob10746": {"rate": 70},
                }
            },
        }
    }


def generate(root):
    assert len(YAKU) == 44
    os.makedirs("%s/list_page" % root, exist_ok=True)
    with open("%s/list_page/index.html" % root, "w", encoding="utf-8") as f:
        f.write(index_html())
    os.makedirs("%s/data" % root, exist_ok=True)
    with open("%s/data/ios_mahjongg.json" % root, "w", encoding="utf-8") as f:
        f.write(json.dumps(ad_config(), indent=2, sort_keys=False) + "\n")
