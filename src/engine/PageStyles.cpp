/*
 * Supplies the base style sheet for local help pages as one block of CSS text. A single function
 * returns a pointer to a string literal, so the text lives as long as the program and must not be
 * freed. There is no state, and nothing here parses the text: a mistake in a rule shows up only
 * once a page is styled with it.
 */
#include "engine/PageContainer.h"

namespace engine::detail {

// litehtml brings no defaults of its own: without these every element would be an
// inline run of text. These are the usual browser defaults for the elements a local
// help page uses; the page's own style sheet comes after them and wins.
const char* defaultPageStyles() {
    // Everything up to the closing css delimiter is page data, so a C++ comment put between the
    // rules would become part of the style sheet. Margins in em follow the element's own font
    // size: where the body text is 16px, h1 at 2em is 32px and its 0.67em margins come to about
    // 21px. Nested lists lose their vertical margins because ul ul is more specific than the plain
    // ul rule, not because it comes later.
    return R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre,
header, footer, section, article, nav, aside, main, figure, figcaption, details, summary {
    display: block;
}
head, style, script, title, meta, link, base, template, noscript { display: none; }
html { color: black; background-color: transparent; }
body { margin: 8px; line-height: normal; }
p { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; font-weight: bold; margin-top: 1em; margin-bottom: 1em; }
h4 { font-size: 1em; font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; }
blockquote, figure { margin: 1em 40px; }
ul, ol, menu, dir { padding-left: 40px; margin-top: 1em; margin-bottom: 1em; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
dl { margin-top: 1em; margin-bottom: 1em; }
b, strong, th, dt { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
hr { border: 1px inset; margin-top: 0.5em; margin-bottom: 0.5em; }
a { color: #0645ad; text-decoration: underline; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)css";
}

}  // namespace engine::detail
