#!/usr/bin/env python3
"""The engine's HTML report, checked from outside: runs the engine on a model
whose labels and file name hold markup, parses the document with a strict
HTML5 parser and compares it with the text reports of the same run.

usage: check_html_report.py <kestor> <model fixture> <work directory>
"""
import filecmp
import os
import shutil
import subprocess
import sys

import html5lib

SVG = "{http://www.w3.org/2000/svg}"
# The sections, in the order of the document, for a run that makes every one.
SECTIONS = ["title", "summary", "model", "curves", "tables", "importance", "monte-carlo",
            "acceptance-plan", "findings"]
HOSTILE_ROOT = "<script>alert(1)</script>"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def text_of(element):
    return "".join(element.itertext())


def split_line(line, sep="\t"):
    """The cells of a report line: a separator at the end adds no empty cell."""
    cells = line.split(sep)
    if len(cells) > 1 and cells[-1] == "":
        cells.pop()
    return cells


def main_report_tables(text):
    """The tables of a main report as titled blocks: the grid lines at the top
    ("Settings"), then every title line ending in ':' followed by a header."""
    lines = text.split("\n")
    tables = {}
    i = 0
    settings = []
    while i < len(lines) and lines[i]:
        cells = split_line(lines[i])
        settings.append(cells + [""] * (2 - len(cells)))
        i += 1
    tables["Settings"] = (["Name", "Value"], settings)
    while i < len(lines):
        title = lines[i]
        if title.endswith(":") and "\t" not in title and i + 1 < len(lines) and "\t" in lines[i + 1]:
            header = split_line(lines[i + 1])
            rows = []
            i += 2
            while i < len(lines) and "\t" in lines[i]:
                rows.append(split_line(lines[i]))
                i += 1
            tables[title[:-1]] = (header, rows)
        else:
            i += 1
    return tables


def html_tables(section):
    """The tables of a section: caption -> (header cells, body rows)."""
    found = {}
    for table in section.iter("table"):
        caption = table.find("caption")
        header = [text_of(th) for th in table.iter("th")]
        rows = [[text_of(td) for td in tr.findall("td")] for tr in table.find("tbody").findall("tr")]
        found[text_of(caption) if caption is not None else ""] = (header, rows)
    return found


def same_rows(html_rows, text_rows):
    """The HTML rows hold the text rows' cells, padded with empty cells."""
    if len(html_rows) != len(text_rows):
        return False
    for h, t in zip(html_rows, text_rows):
        if h[:len(t)] != t or any(c for c in h[len(t):]):
            return False
    return True


def run(kestor, model, *options):
    return subprocess.run([kestor, "--model=" + model, *options], capture_output=True, text=True, timeout=600)


def outputs(directory, keep_html):
    return sorted(n for n in os.listdir(directory) if n.endswith((".txt", ".svg", ".html")) and
                  (keep_html or not n.endswith(".html")))


def main():
    kestor, fixture, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    plain_dir, html_dir = os.path.join(work, "plain"), os.path.join(work, "html")
    os.makedirs(plain_dir)
    os.makedirs(html_dir)
    name = "r&d <model> 'x'.xml"  # a file name with markup in it
    options = ["--auto=1", "--inspectk=2", "--inspectl=0.1", "--calc=mc", "--mc-runs=300", "--importance"]

    # Without --html the run writes exactly what it wrote before; with it the
    # same files and the document besides.
    shutil.copy(fixture, os.path.join(plain_dir, name))
    shutil.copy(fixture, os.path.join(html_dir, name))
    plain = run(kestor, os.path.join(plain_dir, name), *options)
    check(plain.returncode == 0, "the run without --html failed: " + plain.stderr)
    done = run(kestor, os.path.join(html_dir, name), *options, "--html")
    check(done.returncode == 0, "the run with --html failed: " + done.stderr)
    check(plain.stdout.replace(plain_dir, "") == done.stdout.replace(html_dir, ""), "--html changed standard output")
    document = os.path.join(html_dir, name + ".report.html")
    check(os.path.exists(document), "no " + document)
    check(outputs(plain_dir, True) == outputs(html_dir, False), "--html changed the set of report files")
    for n in outputs(plain_dir, True):
        if n.endswith(".html"):
            continue
        check(filecmp.cmp(os.path.join(plain_dir, n), os.path.join(html_dir, n), shallow=False),
              "--html changed " + n)
    if failures:
        return

    raw = open(document, "rb").read()
    # Strict parsing: the first parse error raises.
    try:
        tree = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(raw)
    except html5lib.html5parser.ParseError as error:
        failures.append("parse error: %s" % error)
        return
    text = raw.decode("utf-8")

    # No external reference and nothing that runs.
    check("http" not in text, "the document has 'http'")
    for element in tree.iter():
        for attribute, value in element.attrib.items():
            if attribute in ("src", "href", "xlink:href") and not (value.startswith("data:") or value.startswith("#")):
                failures.append("reference %s=%r" % (attribute, value))
    check(not any(e.tag in ("script", SVG + "script") for e in tree.iter()), "the document has a script element")
    check(not any(e.tag in ("link", "img", "iframe", "object", "embed") for e in tree.iter()),
          "the document loads something")

    # The sections in their order.
    sections = [s.get("id") for s in tree.iter("section")]
    check(sections == SECTIONS, "sections %s, not %s" % (sections, SECTIONS))
    section = {s.get("id"): s for s in tree.iter("section")}
    if failures:
        return

    # User text shows as typed: the root's label is text, never markup.
    title_text = text_of(section["title"])
    check(name in title_text, "the model's file name is not shown as typed")
    check(os.path.join(html_dir, name) in text_of(tree.find(".//title")), "the window title lacks the file name")
    model_rows = {tr.get("id"): [text_of(td) for td in tr.findall("td")] for tr in section["model"].iter("tr")
                  if tr.get("id")}
    check(model_rows.get("node-0", ["", ""])[1] == HOSTILE_ROOT, "the root's label is not shown as typed")
    check(model_rows.get("node-1", ["", ""])[1] == "&amp; pump", "'&amp; pump' is not shown as typed")
    check(model_rows.get("node-2", ["", ""])[1] == "Valves \"A\" & 'B'", "quotes are not shown as typed")
    check("&lt;script&gt;" in text and "<script" not in text, "the hostile label is not escaped")
    legend = [text_of(t) for t in section["curves"].iter(SVG + "text")]
    check("[0] " + HOSTILE_ROOT in legend, "the plot's legend lacks the label as typed")

    # The main report's tables, cell by cell, and every node's row.
    main_text = open(os.path.join(html_dir, name + ".txt"), encoding="utf-8").read()
    expected = main_report_tables(main_text)
    shown = html_tables(section["tables"])
    check(set(expected) == set(shown), "tables %s, not %s" % (sorted(shown), sorted(expected)))
    for title, (header, rows) in expected.items():
        if title not in shown:
            continue
        check(shown[title][0][:len(header)] == header, "the header of " + title + " differs")
        check(same_rows(shown[title][1], rows), "the cells of " + title + " differ from the text report")
    nodes = [row[0] for row in expected["Model"][1]]
    check(nodes == [str(i) for i in range(5)], "the main report's nodes: %s" % nodes)
    for title in ("Model", "Calculation model"):
        check([r[0] for r in shown.get(title, ([], []))[1]] == nodes, title + " lacks a node's row")
    # The maintenance table has a row for every maintained element only.
    check([r[0] for r in shown.get("Maintenance model", ([], []))[1]] == ["1", "3", "4"],
          "Maintenance model lacks a maintained element's row")
    check(sorted(model_rows) == sorted("node-" + n for n in nodes), "the model tree lacks a node's row")

    # The summary's figures are the tables'.
    calc_header, calc_rows = expected["Calculation model"]
    root = dict(zip(calc_header, calc_rows[0]))
    facts = {text_of(dt): text_of(dd) for dt, dd in zip(section["summary"].iter("dt"), section["summary"].iter("dd"))}
    def figure(cell, unit=""):  # a blank cell is a figure the run did not calculate
        return cell + unit if cell.strip() else "not calculated"

    for fact, column, unit in (("MTTF", "MTTF", " h"), ("MTBF", "MTBF", " h"), ("Availability factor Kaf", "Kaf", "")):
        check(facts.get(fact) == figure(root[column], unit),
              "summary %s %r, table %r" % (fact, facts.get(fact), root[column]))
    element_rows = [l.split("\t") for l in open(os.path.join(html_dir, name + ".0.txt"), encoding="utf-8")
                    .read().split("\n") if l[:1].isdigit() and "\t" in l and len(l.split("\t")) >= 5]
    last = element_rows[-1]
    check(facts.get("P(t) at the end, t = %s h" % last[0]) == last[1], "summary P(t) differs from the element file")
    mc_text = open(os.path.join(html_dir, name + ".mc.txt"), encoding="utf-8").read()
    availability = [l.split("\t") for l in mc_text.split("\n") if l.startswith("Availability\t")][0]
    check(facts.get("Monte Carlo: Availability", "").startswith(availability[1] + " (95 % interval " +
                                                               availability[2] + " … " + availability[3]),
          "summary Monte Carlo availability differs from the report")

    # Importance: every row of the report, and a bar per element charted.
    importance = [split_line(l) for l in open(os.path.join(html_dir, name + ".importance.txt"), encoding="utf-8")
                  .read().split("\n")[1:] if l]
    shown_importance = [rows for caption, (_, rows) in html_tables(section["importance"]).items()
                        if caption.startswith("Importance measures")]
    check(len(shown_importance) == 1 and same_rows(shown_importance[0], importance),
          "the importance table differs from the report")
    bars = [e for e in section["importance"].iter(SVG + "rect") if e.get("height") == "20.00"]
    check(len(bars) == 3, "%d bars for 3 elements" % len(bars))

    # Monte Carlo: two curves with their shaded bands.
    check(len(list(section["monte-carlo"].iter(SVG + "polygon"))) >= 2, "no shaded bands")
    check(len([g for g in section["monte-carlo"].iter(SVG + "g") if g.get("class") == "curve"]) == 2,
          "not two Monte Carlo curves")

    # The acceptance plan's values as written.
    plan_rows = [[text_of(td) for td in tr.findall("td")] for tr in section["acceptance-plan"].iter("tr")
                 if tr.findall("td")]
    plan_lines = main_text.split("Sequential control parameters:")[1].split("\n")
    written = [l.split("\t", 1) for l in plan_lines if "\t" in l]
    check(plan_rows == written, "the plan's values differ from the main report")

    # The P(t) plots: log and linear, the system and the four other nodes.
    curves = [g for g in section["curves"].iter(SVG + "g") if g.get("class") == "curve"]
    check(len(curves) == 10, "%d P(t) curves, not 2 plots of 5" % len(curves))

    # A stale document goes at the start of the next run, with the other reports.
    again = run(kestor, os.path.join(html_dir, name))
    check(again.returncode == 0, "the run after failed: " + again.stderr)
    check(not os.path.exists(document), "the HTML report of the run before was left")


if __name__ == "__main__":
    main()
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)
