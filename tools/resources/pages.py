"""Data files: the yaku list page and the sample advertising configuration."""

import html
import json
import os

# The yaku catalogue in role order: name, closed han, open han (None: a closed hand
# only), one line on how it is made.
YAKU = [
    ("立直", 1, None, "門前でテンパイを宣言する。供託は1,000点。"),
    ("一発", 1, None, "リーチ後、鳴きが入らないまま一巡以内にアガる。"),
    ("門前清自摸和", 1, None, "門前のままツモでアガる。"),
    ("平和", 1, None, "4面子すべて順子で両面待ち。雀頭は三元牌以外。"),
    ("断么九", 1, 1, "2〜8の数牌だけで手を作る。鳴いてもよい。"),
    ("一盃口", 1, None, "同じ順子を2組そろえる。"),
    ("役牌（白）", 1, 1, "白を刻子にする。"),
    ("役牌（發）", 1, 1, "發を刻子にする。"),
    ("役牌（中）", 1, 1, "中を刻子にする。"),
    ("自風牌", 1, 1, "自分の風の牌を刻子にする。"),
    ("場風牌", 1, 1, "場風（東）を刻子にする。"),
    ("嶺上開花", 1, 1, "カンの補充牌でアガる。"),
    ("槍槓", 1, 1, "他家が加槓した牌でロンする。"),
    ("海底摸月", 1, 1, "山の最後の牌をツモってアガる。"),
    ("河底撈魚", 1, 1, "最後の捨て牌でロンする。"),
    ("ドラ", 1, 1, "ドラ1枚ごとに1翻。赤5も1枚ごとに1翻。ドラだけではアガれない。"),
    ("裏ドラ", 1, 1, "リーチでアガったとき、裏ドラ1枚ごとに1翻。"),
    ("ダブル立直", 2, None, "最初の捨て牌でリーチする。"),
    ("混全帯么九", 2, 1, "すべての面子と雀頭に1・9・字牌が入る。"),
    ("混老頭", 2, 2, "1・9と字牌だけで手を作る。"),
    ("三色同順", 2, 1, "萬子・索子・筒子で同じ数の順子をそろえる。"),
    ("一気通貫", 2, 1, "同じ色で123・456・789をそろえる。"),
    ("対々和", 2, 2, "4面子すべてを刻子にする。"),
    ("三色同刻", 2, 2, "萬子・索子・筒子で同じ数の刻子をそろえる。"),
    ("三暗刻", 2, 2, "鳴かずに作った刻子を3組そろえる。"),
    ("三槓子", 2, 2, "カンを3回する。"),
    ("小三元", 2, 2, "三元牌の2種を刻子、残り1種を雀頭にする。"),
    ("七対子", 2, None, "対子を7組そろえる。"),
    ("二盃口", 3, None, "一盃口を2組そろえる。"),
    ("純全帯么九", 3, 2, "すべての面子と雀頭に1か9が入る。字牌はなし。"),
    ("混一色", 3, 2, "1色の数牌と字牌だけで手を作る。"),
    ("清一色", 6, 5, "1色の数牌だけで手を作る。"),
    ("四暗刻", 13, None, "鳴かずに作った刻子を4組そろえる。"),
    ("大三元", 13, 13, "白・發・中をすべて刻子にする。"),
    ("字一色", 13, 13, "字牌だけで手を作る。"),
    ("小四喜", 13, 13, "風牌の3種を刻子、残り1種を雀頭にする。"),
    ("大四喜", 13, 13, "東南西北をすべて刻子にする。"),
    ("緑一色", 13, 13, "2・3・4・6・8索と發だけで手を作る。"),
    ("九蓮宝燈", 13, 13, "1色で1112345678999の形に同じ色の1枚を加える。"),
    ("清老頭", 13, 13, "1と9の数牌だけで手を作る。"),
    ("四槓子", 13, 13, "カンを4回する。"),
    ("国士無双", 13, None, "1・9・字牌の13種を1枚ずつ、どれか1種をもう1枚。"),
    ("天和", 13, None, "親が配られた14枚でアガっている。"),
    ("地和", 13, None, "子が最初のツモでアガる。"),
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
"""


def _han(value):
    if value is None:
        return '<td class="han none">—</td>'
    return '<td class="han">%d翻</td>' % value


def index_html():
    rows = ['<!DOCTYPE html>', '<html lang="ja">', '<head>', '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width, initial-scale=1">',
            '<title>役一覧</title>', '<style>' + STYLE + '</style>', '</head>', '<body>',
            '<h1>役一覧</h1>',
            '<p class="note">門前＝鳴いていない手／鳴き＝ポン・チー・カンをした手（—は門前のみ）</p>']
    for title, roles in GROUPS:
        rows.append('<h2>%s</h2>' % html.escape(title))
        rows.append('<table><colgroup><col class="name"><col class="han"><col class="han"><col></colgroup>')
        rows.append('<tr><th></th><th>門前</th><th>鳴き</th><th></th></tr>')
        for r in roles:
            name, closed, opened, desc = YAKU[r]
            rows.append('<tr data-role="%d"><td class="name">%s</td>%s%s<td class="desc">%s</td></tr>'
                        % (r, html.escape(name), _han(closed), _han(opened), html.escape(desc)))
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
