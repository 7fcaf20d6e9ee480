#!/usr/bin/env bash
# Renders the HTML report of examples/pumping_station.xml in headless Chromium:
# a picture of its first screens and the printed document.
#   scripts/render-html-report.sh [kestor program] [output directory]
# writes <output directory>/report-example.png and report-example.pdf
# (defaults: build/engine/kestor and docs/). Needs chromium (scripts/install-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kestor=$(realpath "${1:-$root/build/engine/kestor}")
out=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/pumping_station.xml" "$work/"
(cd "$work" && "$kestor" --model=pumping_station.xml --auto=1 --inspectk=2 --inspectl=0.1 --calc=mc \
   --mc-runs=1000 --importance --html >/dev/null)
page="file://$work/pumping_station.xml.report.html"
# Headless Chromium as root needs --no-sandbox; its own profile keeps the run apart from any other.
browser=(chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile")
"${browser[@]}" --window-size=1000,2400 --screenshot="$out/report-example.png" "$page" 2>/dev/null
# An untagged PDF: tagging (the accessibility structure) triples the time a large report takes to print.
"${browser[@]}" --no-pdf-header-footer --disable-pdf-tagging --print-to-pdf="$out/report-example.pdf" "$page" 2>/dev/null
ls -l "$out/report-example.png" "$out/report-example.pdf" | awk '{print $5, $NF}'
