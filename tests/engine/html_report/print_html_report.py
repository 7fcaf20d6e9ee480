#!/usr/bin/env python3
"""The HTML report printed: scripts/render-html-report.sh renders the example
model's report in headless Chromium; the PDF must have a page for each
section at least, every section starting a page of its own, in order, and
the picture must be the width asked for.

usage: print_html_report.py <render script> <kestor> <work directory>
"""
import os
import shutil
import struct
import subprocess
import sys

HEADINGS = ["Reliability report", "Summary", "Model", "P(t)", "Tables of the main report", "Importance",
            "Monte Carlo experiments", "Acceptance-test plan", "Failed points and stopped searches"]


def main():
    script, kestor, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subprocess.run(["bash", script, kestor, work], check=True, timeout=300, stdout=subprocess.DEVNULL)
    pdf = os.path.join(work, "report-example.pdf")
    info = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    pages = int([l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")][0])
    failures = []
    if not len(HEADINGS) <= pages <= 3 * len(HEADINGS):
        failures.append("%d pages for %d sections" % (pages, len(HEADINGS)))
    first_lines = []
    for page in range(1, pages + 1):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"], check=True,
                              capture_output=True, text=True).stdout
        lines = [l.strip() for l in text.splitlines() if l.strip()]
        first_lines.append(lines[0] if lines else "")
    # A section longer than a page goes on; a plot's title may head its next page.
    starts = [line for n, line in enumerate(first_lines) if line in HEADINGS and
              (n == 0 or first_lines[n - 1] != line)]
    if starts != HEADINGS:
        failures.append("the pages start with %s" % first_lines)
    with open(os.path.join(work, "report-example.png"), "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">I", header[16:20])[0] != 1000:
        failures.append("the picture is not a PNG 1000 pixels wide")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
