// The HTML report's style sheet.
#include "rel_html_style.h"

namespace rel {

// A browser that prints lays the whole document out again each time the
// print rules change a style, and a large model's tables make each layout
// cost seconds. So the tables have one size on screen and on paper, the
// break rules (which only act on paper) stand outside the print block, and
// sections off screen are laid out only when shown or printed
// (content-visibility). The print block keeps what paper alone needs.
const char *html_report_style()
{
    return R"css(
:root { color-scheme: light; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 14px; line-height: 1.4;
       color: #111; background: #fff; margin: 0 auto; padding: 1em 2em; max-width: 72em; }
h1 { font-size: 1.7em; margin: 0.2em 0; }
h2 { font-size: 1.3em; border-bottom: 2px solid #345; padding-bottom: 0.15em; margin-top: 1.6em; }
h3 { font-size: 1.05em; margin: 1em 0 0.3em; }
section { margin-bottom: 1.5em; }
table { border-collapse: collapse; margin: 0.4em 0 1em; font-size: 8pt; }
caption { text-align: left; font-weight: bold; padding: 0.2em 0; }
th, td { border: 1px solid #bbb; padding: 0.15em 0.45em; vertical-align: top; }
th { background: #e8edf2; text-align: left; }
td.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
tbody tr:nth-child(even) { background: #f6f8fa; }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 0.15em 1em; margin: 0.5em 0; }
dl.facts dt { font-weight: bold; }
dl.facts dd { margin: 0; overflow-wrap: anywhere; }
.wide { overflow-x: auto; max-width: 100%; }
figure { margin: 0.6em 0 1.2em; }
figure svg { display: block; width: 100%; max-width: 800px; height: auto; }
figcaption { font-size: 0.86em; color: #444; }
pre { font-size: 0.86em; background: #f6f8fa; padding: 0.5em; overflow-x: auto; }
.note { color: #8a1c00; }
ul.notes li { margin: 0.2em 0; }
nav ol { columns: 2; font-size: 0.9em; }
@media (max-width: 40em) {
  body { padding: 0.5em; font-size: 13px; }
  h1 { font-size: 1.35em; }
  dl.facts { grid-template-columns: 1fr; }
  dl.facts dd { margin-left: 1em; }
  nav ol { columns: 1; }
}
@page { size: auto; margin: 15mm 12mm; }
section { break-before: page; page-break-before: always; content-visibility: auto; contain-intrinsic-size: auto 60em; }
section#title { break-before: auto; page-break-before: auto; }
tr, figure, dl.facts { break-inside: avoid; page-break-inside: avoid; }
h2, h3, caption { break-after: avoid; page-break-after: avoid; }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; }
  nav { display: none; }
  .wide { overflow: visible; }
  figure svg { max-width: 100%; max-height: 105mm; }
}
)css";
}

}  // namespace rel
