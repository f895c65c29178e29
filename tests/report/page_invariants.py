"""Generates report scripts from a fixed seed, runs each through the program, and reads every output against what a
report promises of its pages, whatever the settings that meet on them: a page begins before any of its lines, holds
no more than PAGESIZE lines once it holds two rows, totals the rows that it holds, numbers its pages 1 to N, owes no
more blank lines than the SKIPs ask, keeps a row's own totals beside the row and every separator that RECSEP asks for.

    page_invariants.py PROGRAM sqlite|postgres [--seed N] [--cases N] [--case I] [--jobs N] [--show]

PostgreSQL is the server that scripts/test describes in the QORBEL_TEST_PG_* variables. `--case I` runs one case and
`--show` prints its script and output even when it holds, so that a developer can take it to a debugger.

The data is made to be read back: every row's first line begins with its key (K0001, K0002, ... outer; C1, C2, ...
inside a cursor's report), every compute has a label of its own (p for the page, t for the report, g for the group, r
for the row, then the function), the titles carry the page number, headings are underlined with "=" and separators
drawn with a character that no value holds, so a blank line is a SKIP's, a title's padding or a folded line's.
"""

import argparse
import collections
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile
import unicodedata
from dataclasses import dataclass, field
from typing import Optional

FUNCTIONS = {"avg": "avg", "count": "cnt", "minimum": "min", "maximum": "max", "number": "num", "sum": "sum",
             "std": "std", "variance": "var"}
LEVEL_PREFIX = {"page": "p", "report": "t", "g": "g", "row": "r"}
WORDS = ["alpha", "beta", "gamma", "delta", "sigma", "omicron", "lambda", "ära", "über", "naïve", "çà", "語彙", "日本語",
         "ab", "xyzzy"]
SEPARATORS = "~#+"
BEGIN, END = "@@BEGIN", "@@END"
ROW_KEY = re.compile(r"^(K\d{4}|C\d+)(?!\S)")
TOP_TITLE = re.compile(r"^\f?TT +(\d+)$")
BOTTOM_TITLE = re.compile(r"^\f?BT +(\d+)$")


def display_width(text):
    return sum(0 if unicodedata.combining(c) else 2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def expand_tabs(text):
    """Tabs at stops of 8 display columns, as a terminal shows them."""
    out, column = [], 0
    for character in text:
        if character == "\t":
            out.append(" " * (8 - column % 8))
            column += 8 - column % 8
        else:
            out.append(character)
            column = 0 if character == "\n" else column + display_width(character)
    return "".join(out)


@dataclass
class Column:
    name: str
    kind: str  # key, number, group, text, cursor
    width: int = 0
    mode: str = ""  # wrapped, word_wrapped, truncated for text
    format: str = ""  # a number format, whose width is one more than its length for the sign


@dataclass
class Case:
    """One generated script, with all that the checks must know of it."""

    index: int
    database: str
    html: bool = False
    pagesize: int = 0
    newpage: int = 0
    linesize: int = 80
    numwidth: int = 10
    tab: bool = False
    recsep: str = "off"
    recsepchar: str = "~"
    ttitle: bool = False
    btitle: bool = False
    repheader: str = ""  # "", "on" or "page"
    repfooter: str = ""
    columns: list = field(default_factory=list)
    rows: list = field(default_factory=list)  # dicts by column name; a cursor column holds its inner row count
    breaks: dict = field(default_factory=dict)  # level -> SKIP lines, or "page"
    computes: dict = field(default_factory=dict)  # level -> functions
    through_print: bool = False
    group_by: str = "g"  # the column of the break level "g": g, or k where every row is a group of its own
    inner_value: str = "v"  # the name of a cursor's number column; under another name no compute of v reaches it
    script: str = ""

    @property
    def cursor(self):
        return any(column.kind == "cursor" for column in self.columns)

    @property
    def totals_read(self):
        """Whether every compute line is the outer report's, so that its totals can be read back."""
        return not self.cursor or self.inner_value != "v"

    def on(self, level):
        """The name of a level in BREAK and COMPUTE."""
        return self.group_by if level == "g" else level

    def labels(self):
        return {LEVEL_PREFIX[level] + FUNCTIONS[function]: (level, function)
                for level, functions in self.computes.items() for function in functions}

    def line_groups(self):
        """How many lines each row takes at least, by the columns' widths alone (a cursor's caption may add one)."""
        groups, position = 1, -1
        for column in self.columns:
            if column.kind == "cursor":
                continue
            if position >= 0 and position + 1 + column.width > self.linesize:
                groups, position = groups + 1, column.width
            else:
                position += 1 + column.width
        return groups


# Generating.

def sql_text(case, value):
    if value is None:
        return "cast(null as varchar(60))"
    parts = value.split("\n")
    quoted = [f"'{part}'" for part in parts]
    newline = " || char(10) || " if case.database == "sqlite" else " || chr(10) || "
    return newline.join(quoted)


def generate(seed, index, database):
    r = random.Random(f"{seed}/{database}/{index}")
    case = Case(index, database)
    case.html = r.random() < 0.15
    case.pagesize = r.choices([0, r.randint(1, 12), r.randint(13, 30), r.randint(31, 60)], [1, 5, 2, 1.5])[0]
    case.newpage = 0 if case.html else r.choice([0, 0, 0, 1, 2])
    case.ttitle = case.html or case.newpage > 0 or r.random() < 0.8
    case.btitle = r.random() < 0.6
    case.repheader = r.choices(["", "on", "page"], [6, 1, 1])[0]
    case.repfooter = r.choices(["", "on", "page"], [6, 1, 1])[0]
    case.tab = r.random() < 0.3
    case.numwidth = r.choice([8, 10, 10])
    case.recsep = r.choice(["off", "each", "wrapped"])
    case.recsepchar = r.choice(SEPARATORS)
    case.through_print = r.random() < 0.15

    key_width = r.randint(5, 7)
    value_format = r.choice(["", "", "9999990", "9999990.99"])
    value_width = len(value_format) + 1 if value_format else case.numwidth
    case.columns = [Column("k", "key", key_width), Column("v", "number", value_width, format=value_format)]
    if r.random() < 0.7:
        case.columns.append(Column("g", "group", 5))
    group_one = sum(column.width + 1 for column in case.columns) - 1
    first_line = len(case.columns)
    if database == "postgres" and not case.through_print and r.random() < 0.4:
        case.columns.append(Column("kc", "cursor"))
        case.inner_value = r.choice(["v", "iv"])
    if r.random() < 0.8:
        case.columns.append(Column("w", "text", r.randint(3, 24), r.choice(["wrapped", "word_wrapped", "truncated"])))
    if r.random() < 0.3:
        case.columns.append(Column("x", "number", case.numwidth))
    rest = case.columns[first_line:]
    r.shuffle(rest)
    case.columns[first_line:] = rest
    # k, v and g always share the first line, so that a compute line's label and value stand on one line.
    case.linesize = r.randint(max(group_one, 24 if case.cursor else 0), 100)

    text = next((column for column in case.columns if column.kind == "text"), None)
    count = r.choices([0, r.randint(1, 3), r.randint(4, 15), r.randint(16, 40)], [1, 3, 5, 2.5])[0]
    if case.through_print:
        count = min(count, 10)
    group = 1
    for number in range(1, count + 1):
        if number > 1 and r.random() < 0.3:
            group += 1
        # SQLite types a column of expressions by its first value, so the first row gives the numbers theirs.
        nulls = 0.1 if number > 1 else 0
        row = {"k": f"K{number:04d}", "v": None if r.random() < nulls else r.randint(0, 999), "g": f"G{group}"}
        if r.random() < 0.1:
            row["w"] = None
        else:
            words = r.choices(WORDS, k=r.choices([1, 2, 3, 6], [3, 3, 2, 1])[0])
            # A line feed right after a part that fills its lines would leave a line blank, which reads as a SKIP's.
            lines_apart = text and max(display_width(word) for word in words) < text.width and r.random() < 0.2
            row["w"] = ("\n" if lines_apart else " ").join(words)
        row["x"] = None if r.random() < 3 * nulls else r.randint(0, 99)
        row["kc"] = r.randint(0, 3)
        case.rows.append(row)

    has_groups = any(column.kind == "group" for column in case.columns)
    case.group_by = "g" if has_groups and r.random() < 0.75 else "k"
    levels = ["page", "report", "row", "g"]
    for level in levels:
        if r.random() < 0.5:
            case.breaks[level] = 0 if level == "page" else r.choices(
                [0, 1, 2, 3, "page"], [3, 3, 2, 1, 1 if level == "g" else 0.3])[0]
            if r.random() < 0.75:
                case.computes[level] = r.sample(sorted(FUNCTIONS), r.randint(1, 4))
    case.script = script(case)
    return case


def script(case):
    lines = [f"set feedback off pagesize {case.pagesize} newpage {case.newpage} linesize {case.linesize}",
             f"set numwidth {case.numwidth} tab {'on' if case.tab else 'off'} underline =",
             f"set recsep {case.recsep} recsepchar {case.recsepchar}"]
    for column in case.columns:
        if column.kind in ("key", "group"):
            lines.append(f"column {column.name} format a{column.width}")
        elif column.format:
            lines.append(f"column {column.name} format {column.format}")
        elif column.kind == "text":
            lines.append(f"column {column.name} format a{column.width} {column.mode}")
    if case.ttitle:
        lines.append("ttitle left 'TT' sql.pno")
    if case.btitle:
        lines.append("btitle left 'BT' sql.pno")
    if case.repheader:
        lines.append(f"repheader {'page ' if case.repheader == 'page' else ''}left 'RHEAD'")
    if case.repfooter:
        lines.append(f"repfooter {'page ' if case.repfooter == 'page' else ''}left 'RFOOT'")
    # The PAGE entry stands first, where the page break looks for it.
    order = [level for level in ("page", "report", "g", "row") if level in case.breaks]
    if order:
        lines.append("break " + " ".join(f"on {case.on(level)}{skip_clause(case.breaks[level])}" for level in order))
    for level, functions in case.computes.items():
        labelled = " ".join(f"{function} label {LEVEL_PREFIX[level] + FUNCTIONS[function]}" for function in functions)
        lines.append(f"compute {labelled} of v on {case.on(level)}")
    if case.cursor:
        lines += [f"create function ck{case.index}(p integer) returns refcursor language plpgsql as $$",
                  "declare c refcursor; begin open c for",
                  f"select cast('C' || g as varchar(4)) as ck, g * 10 as {case.inner_value}",
                  "from generate_series(1, p) g;",
                  "return c; end $$", "/"]
    query = select(case)
    if case.through_print:
        lines.append("variable rc refcursor")
        lines.append(f"execute open :rc for {query}")
    if case.html:
        lines.append("set markup html on")
    lines.append(f"prompt {BEGIN}")
    lines.append("print rc" if case.through_print else query + ";")
    lines.append(f"prompt {END}")
    return "\n".join(lines) + "\n"


def skip_clause(skip):
    return "" if not skip else " skip page" if skip == "page" else f" skip {skip}"


def select(case):
    def cells(row):
        out = []
        for column in case.columns:
            value = row[column.name]
            if column.kind == "number":
                out.append("cast(null as integer)" if value is None else str(value))
            elif column.kind == "cursor":
                out.append(f"ck{case.index}({value})")
            else:
                out.append(sql_text(case, value))
        return out

    names = [column.name for column in case.columns]
    if not case.rows:
        empty = {"k": "K0000", "v": 1, "g": "G0", "w": "a", "x": 1, "kc": 0}
        return "select " + ", ".join(f"{cell} as {name}" for cell, name in zip(cells(empty), names)) + " where 1 = 0"
    first = "select " + ", ".join(f"{cell} as {name}" for cell, name in zip(cells(case.rows[0]), names))
    # A query is a line of its own for each row; EXECUTE takes one line, and a line holds at most 2,498 bytes.
    joint = " union all " if case.through_print else "\nunion all "
    return joint.join([first] + ["select " + ", ".join(cells(row)) for row in case.rows[1:]])


# Running.

@dataclass
class Run:
    status: int
    output: str
    errors: str


def run_case(job):
    program, logon, case = job
    with tempfile.TemporaryDirectory() as folder:
        try:
            done = subprocess.run([program, "-S", logon], input=case.script.encode(), cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            result = Run(done.returncode, done.stdout.decode("utf-8", "replace"),
                         done.stderr.decode("utf-8", "replace"))
        except subprocess.TimeoutExpired:
            result = Run(-1, "", "no end within 60 seconds")
    return (case, result, *check(case, result))


# Reading an output back.

@dataclass
class Line:
    text: str
    page: int  # the number of the page that holds it, counted from 1; a report without pages is one page


def report_lines(output):
    """The lines that the query printed, between the two prompts around it."""
    lines = expand_tabs(output).split("\n")
    start = next(i for i, line in enumerate(lines) if line.endswith(BEGIN)) + 1
    end = next(i for i in range(start, len(lines)) if lines[i].endswith(END))
    return lines[start:end]


def is_separator(case, text):
    return case.recsep != "off" and text != "" and set(text.rstrip()) == {case.recsepchar}


def is_heading_underline(text):
    return "=" in text and set(text) <= {"=", " "}


def check(case, result):
    """Returns the broken promises, each as (invariant, what was seen), and a count of what was read."""
    faults, seen = [], collections.Counter()
    if result.status != 0:
        faults.append(("exit status 0", f"exit status {result.status}"))
    if result.errors:
        faults.append(("nothing on standard error", result.errors.strip()[:500]))
    try:
        lines = report_lines(result.output)
    except StopIteration:
        return faults + [("the report stands between its prompts", "a prompt is missing")], seen
    if case.html:
        faults += check_html(case, lines, seen)
    else:
        faults += check_text(case, lines, seen)
    return faults, seen


def split_pages(case, lines, faults):
    """Cuts the lines into pages; each page is a list of its lines, its top title's number and bottom title's."""
    if case.pagesize == 0:
        return [dict(lines=lines, top=None, bottom=None)]
    starts = []
    for i, text in enumerate(lines):
        if (TOP_TITLE.match(text) if case.ttitle else text.startswith("\f")):
            starts.append(i - case.newpage)
    if lines and (not starts or starts[0] != 0):
        faults.append(("a paged report begins its page before any of its lines",
                       f"line 1 is {lines[0]!r}, where a page should begin"))
    pages = []
    for n, start in enumerate(starts):
        end = starts[n + 1] if n + 1 < len(starts) else len(lines)
        page = lines[max(start, 0):end]
        if any(text != "" for text in page[:case.newpage]):
            faults.append(("a paged report begins its page before any of its lines",
                           f"page {n + 1} does not begin with {case.newpage} NEWPAGE lines"))
        top = TOP_TITLE.match(page[case.newpage]) if case.ttitle and len(page) > case.newpage else None
        bottom = None
        if case.btitle:
            ends = [i for i, text in enumerate(page) if BOTTOM_TITLE.match(text)]
            if ends:
                bottom = BOTTOM_TITLE.match(page[ends[-1]])
                if ends[-1] != len(page) - 1:
                    faults.append(("no line stands outside a page",
                                   f"{len(page) - 1 - ends[-1]} line(s) after the bottom title of page {n + 1}"))
        pages.append(dict(lines=page, top=top and int(top.group(1)), bottom=bottom and int(bottom.group(1))))
    return pages


def page_body(case, page, number):
    """The lines of a page below its titles and headings, and above its bottom title."""
    lines = list(page["lines"])
    if case.pagesize == 0:
        return lines
    chrome = case.newpage + (1 if case.ttitle else 0)
    if not case.ttitle and lines:
        lines[0] = lines[0][1:]  # the form feed
        chrome = 0
    body = lines[chrome:]
    if number == 1 and case.repheader and body and body[0] == "RHEAD":
        body = body[1:]
    while len(body) >= 2 and is_heading_underline(body[1]):
        body = body[2:]
    if case.btitle and body and BOTTOM_TITLE.match(body[-1]):
        body = body[:-1]
    return body


def check_text(case, lines, seen):
    faults = []
    pages = split_pages(case, lines, faults)
    seen["pages"] += len(pages) if case.pagesize else 0
    check_numbers(case, pages, faults)
    labels = case.labels()
    stream = []
    skips = sum(skip for skip in case.breaks.values() if skip != "page")
    for number, page in enumerate(pages, 1):
        body = page_body(case, page, number)
        rows = sum(1 for text in body if ROW_KEY.match(text))
        seen["pages of two or more rows"] += case.pagesize > 0 and rows >= 2
        if case.pagesize and rows >= 2 and len(page["lines"]) > case.pagesize:
            faults.append(("a page that holds two or more rows is no longer than PAGESIZE",
                           f"page {number} holds {rows} rows in {len(page['lines'])} lines"))
        elif case.pagesize and len(page["lines"]) > case.pagesize and not case.cursor:
            # A page runs over only for what cannot fit any page; a SKIP's blank lines that do not fit are owed to
            # the next page instead. The last lines of a folded row or total may be blank parts of it.
            trailing = next((i for i, text in enumerate(reversed(body)) if text.strip()), 0)
            if len(page["lines"]) - max(0, trailing - (case.line_groups() - 1)) <= case.pagesize:
                faults.append(("a longer page holds one row, or one row's owed lines, that cannot fit any page",
                               f"page {number} of {len(page['lines'])} lines fits PAGESIZE but for its last "
                               f"{trailing} blank lines"))
        if case.pagesize:
            blank = next((i for i, text in enumerate(body) if text.strip()), None)
            # Where a cursor's report begins the page, its caption's blank lines come first and its own SKIPs owe
            # lines too; where a folded row or total ended the last page, its blank parts may begin this one.
            allowed = skips + (3 + skips if case.cursor else 0) + case.line_groups() - 1
            if blank is not None and blank > allowed and body[blank] != "RFOOT":
                faults.append(("the blank lines owed to a page never exceed the SKIPs that owe them",
                               f"page {number} begins with {blank} blank lines, where the SKIPs owe at most {allowed}"))
        stream += [Line(text, number) for text in body]
    check_separators(case, stream, faults, seen)
    entries = read_text_entries(case, lines, stream, labels)
    check_entries(case, entries, labels, faults, seen)
    return faults


def check_numbers(case, pages, faults):
    if case.pagesize == 0:
        return
    if case.ttitle:
        numbers = [page["top"] for page in pages]
        if numbers != list(range(1, len(pages) + 1)):
            faults.append(("SQL.PNO runs 1 to N", f"top titles number the pages {numbers}"))
    if case.btitle:
        for number, page in enumerate(pages, 1):
            if page["bottom"] is None:
                faults.append(("every page ends with its bottom title", f"page {number} has none"))
            elif page["bottom"] != (page["top"] if case.ttitle else number):
                faults.append(("SQL.PNO runs 1 to N",
                               f"page {number} is numbered {page['top']} at its top and {page['bottom']} at its foot"))


def check_separators(case, stream, faults, seen):
    if case.recsep == "off":
        return
    outer = sum(1 for line in stream if ROW_KEY.match(line.text) and line.text.startswith("K"))
    inner = sum(1 for line in stream if ROW_KEY.match(line.text) and line.text.startswith("C"))
    separators = sum(1 for line in stream if is_separator(case, line.text))
    seen[f"separators of RECSEP {case.recsep.upper()}"] += separators
    if case.recsep == "each":
        if separators != outer + inner:
            faults.append(("every RECSEP line that EACH calls for is there",
                           f"{separators} separator lines for {outer + inner} rows"))
        return
    wrapped = sum(1 for row in case.rows if takes_lines(case, row)) if outer == len(case.rows) else 0
    computes = sum(1 for line in stream if line.text.strip() and not ROW_KEY.match(line.text))
    if separators < wrapped:
        faults.append(("every RECSEP line that WRAPPED calls for is there",
                       f"{separators} separator lines for {wrapped} rows of two or more lines"))
    elif separators > outer + inner + computes:
        faults.append(("every RECSEP line that WRAPPED calls for is there", f"{separators} separator lines"))


def takes_lines(case, row):
    """Whether a row surely takes two or more lines of its own."""
    if case.line_groups() > 1:
        return True
    for column in case.columns:
        value = row.get(column.name)
        if column.kind == "text" and value is not None and column.mode != "truncated":
            if "\n" in value or display_width(value) > column.width:
                return True
    return False


@dataclass
class Entry:
    """A row's first line or a compute line, as read back from the output."""

    page: int
    key: str = ""  # a row's key
    label: str = ""  # a compute line's label
    value: Optional[str] = None  # the compute's value text; "" where blank
    group: Optional[str] = None  # a row's g cell as printed, where it can be read


def read_text_entries(case, lines, stream, labels):
    entries = []
    # The g cell of a row's first line stands under the third column of the headings' first line group.
    underline = next((text for text in lines if is_heading_underline(text)), "")
    cells = [(cell.start(), cell.end()) for cell in re.finditer("=+", underline)]
    group = cells[2] if len(cells) >= 3 and any(column.kind == "group" for column in case.columns) else None
    for line in stream:
        row = ROW_KEY.match(line.text)
        if row:
            shown = line.text[group[0]:group[1]].strip() if group else None
            entries.append(Entry(line.page, key=row.group(1), group=shown))
            continue
        words = line.text.split()
        found = [word for word in words if word in labels]
        if found:
            label = found[0]
            others = [word for word in words if word != label]
            entries.append(Entry(line.page, label=label, value=others[0] if others else ""))
    return entries


def expected(function, values, rows):
    numbers = [value for value in values if value is not None]
    n = len(numbers)
    if function == "count":
        return n
    if function == "number":
        return rows
    if n == 0:
        return None
    total = sum(numbers)
    variance = 0 if n == 1 else (sum(x * x for x in numbers) - total * total / n) / (n - 1)
    return {"avg": total / n, "minimum": min(numbers), "maximum": max(numbers), "sum": total,
            "variance": variance, "std": math.sqrt(variance)}[function]


def agrees(text, value):
    """Whether a compute's text shows the value, to the digits it shows."""
    if value is None:
        return text == ""
    try:
        shown = float(text)
    except ValueError:
        return False
    decimals = len(text.split(".")[1]) if "." in text else 0
    return abs(shown - value) <= 0.5 * 10 ** -decimals + 1e-9 * abs(value)


def check_entries(case, entries, labels, faults, seen):
    """What holds of the rows and totals that a report's pages show, read from text or HTML alike."""
    check_rows(case, entries, faults)
    check_groups(case, entries, faults)
    check_repeated_values(case, entries, faults)
    if case.totals_read:
        check_totals(case, entries, labels, faults, seen)


def check_rows(case, entries, faults):
    """Every row once, in the order of the query, however its lines are cut into pages."""
    keys = [entry.key for entry in entries if entry.key.startswith("K")]
    if keys != [row["k"] for row in case.rows]:
        faults.append(("every row is printed once, in order", f"the rows printed are {keys}"))


def check_groups(case, entries, faults):
    """A level with SKIP PAGE begins a page with each of its groups; BREAK ON ROW SKIP PAGE, with each row."""
    level = "g" if case.breaks.get("g") == "page" else "row" if case.breaks.get("row") == "page" else None
    if not case.pagesize or level is None:
        return
    by_key = {row["k"]: row for row in case.rows}
    pages = {}
    for entry in entries:
        if entry.key in by_key:
            pages.setdefault(entry.page, set()).add(by_key[entry.key][case.group_by if level == "g" else "k"])
    for page, groups in sorted(pages.items()):
        if len(groups) > 1:
            faults.append(("SKIP PAGE begins a page for each group",
                           f"page {page} holds rows of {sorted(groups)}"))


def check_repeated_values(case, entries, faults):
    """The first row to begin on a page shows its break value, also where the page begins with the last lines of a
    row before it, its separator or its cursor's report."""
    if not case.pagesize or "g" not in case.breaks or case.group_by != "g":
        return
    by_key = {row["k"]: row for row in case.rows}
    first = {}
    for entry in entries:
        if entry.key in by_key and entry.group is not None:
            first.setdefault(entry.page, entry)
    for page, entry in sorted(first.items()):
        if entry.group != by_key[entry.key]["g"]:
            faults.append(("the first row of a page shows its break value",
                           f"{entry.key}, first on page {page}, shows {entry.group!r} for {by_key[entry.key]['g']}"))


def check_totals(case, entries, labels, faults, seen):
    """Page, report, group and row totals against the rows that they stand for."""
    by_key = {row["k"]: row for row in case.rows}
    last_row = None
    for entry in entries:
        if entry.key:
            if entry.key.startswith("K"):
                last_row = entry
            continue
        level, function = labels[entry.label]
        if level == "page":
            scope = [by_key[e.key] for e in entries if e.key in by_key and e.page == entry.page]
            where = f"page {entry.page}"
        elif level == "report":
            scope, where = case.rows, "the report"
        elif level == "g":
            group = by_key[last_row.key][case.group_by] if last_row else None
            scope = [row for row in case.rows if row[case.group_by] == group]
            where = f"group {group}"
        else:
            # Without page totals a row's lines and its totals run over a page break line by line like any others.
            if last_row is None:
                continue  # a report without rows still prints its totals' lines, over nothing
            # An outer row's own totals follow its cursor's report, which may end on a later page.
            if "page" in case.computes and not case.cursor and last_row.page != entry.page:
                faults.append(("ROW compute lines stand on their row's page",
                               f"{entry.label} on page {entry.page}, its row {last_row.key} on page {last_row.page}"))
                continue
            scope, where = [by_key[last_row.key]], f"row {last_row.key}"
        value = expected(function, [row["v"] for row in scope], len(scope))
        seen[f"{level} totals"] += 1
        if not agrees(entry.value, value):
            faults.append((f"each {'page' if level == 'page' else level} total is the sum of its rows",
                           f"{entry.label} of {where} shows {entry.value!r}, where its {len(scope)} rows make {value}"))


# HTML.

def html_rows(lines):
    """The table rows, each as (cells, is a heading row, the table's number); title tables have no heading rows."""
    rows, table, cells, cell, heading = [], 0, None, None, False
    for text in lines:
        bare = text.replace("\f", "")
        if bare.startswith("<table"):
            table += 1
        elif bare == "<tr>":
            cells, heading = [], False
        elif bare == "</tr>" and cells is not None:
            rows.append((cells, heading, table))
            cells = None
        elif bare.startswith("<td") or bare.startswith("<th"):
            cell = []
            heading = heading or bare.startswith("<th")
        elif bare in ("</td>", "</th>") or bare.endswith("</td>"):
            if bare.endswith("</td>") and bare != "</td>":
                cell.append(bare[:-5])
            if cells is not None and cell is not None:
                cells.append(" ".join(part.strip() for part in cell if part.strip() != "&nbsp;").strip())
            cell = None
        elif cell is not None:
            cell.append(bare)
    return rows


def check_html(case, lines, seen):
    faults = []
    rows = html_rows(lines)
    seen["HTML rows"] += len(rows)
    headings = {}
    for cells, heading, table in rows:
        if heading:
            headings[table] = len(cells)
        elif table in headings and len(cells) != headings[table]:
            faults.append(("every HTML row has as many cells as its table's headings",
                           f"a row of {len(cells)} cells {cells} in a table of {headings[table]} headings"))
    if case.pagesize == 0:
        return faults
    page, tops, bottoms, entries = 0, [], [], []
    labels = case.labels()
    for cells, heading, table in rows:
        first = cells[0] if cells else ""
        if TOP_TITLE.match(first):
            page += 1
            tops.append(int(TOP_TITLE.match(first).group(1)))
        elif BOTTOM_TITLE.match(first):
            bottoms.append((page, int(BOTTOM_TITLE.match(first).group(1))))
        elif heading or first in ("RHEAD", "RFOOT"):
            continue
        elif page == 0:
            faults.append(("a paged report begins its page before any of its lines", f"a row {cells} before page 1"))
        elif ROW_KEY.match(first):
            groups = [i for i, column in enumerate(case.columns) if column.kind == "group"]
            group = cells[groups[0]] if groups and len(cells) > groups[0] else None
            entries.append(Entry(page, key=first, group=group))
        else:
            found = [cell for cell in cells if cell in labels]
            if found and len(cells) > 1:
                entries.append(Entry(page, label=found[0], value=cells[1]))
    if tops != list(range(1, len(tops) + 1)):
        faults.append(("SQL.PNO runs 1 to N", f"top titles number the pages {tops}"))
    for page, number in bottoms:
        if page and number != tops[page - 1]:
            faults.append(("SQL.PNO runs 1 to N", f"page {tops[page - 1]} has the bottom title of page {number}"))
    seen["HTML pages"] += len(tops)
    check_entries(case, entries, labels, faults, seen)
    return faults


# Reporting.

def describe(case, result, faults, seed):
    shown = result.output if len(result.output) < 20000 else result.output[:20000] + "\n[... cut ...]\n"
    lines = [f"case {case.index} ({case.database}, --seed {seed} --case {case.index}): "
             + ("holds" if not faults else f"{len(faults)} broken promise(s)")]
    lines += [f"  {invariant}: {seen}" for invariant, seen in faults[:10]]
    if len(faults) > 10:
        lines.append(f"  and {len(faults) - 10} more")
    lines += ["--- script", case.script.rstrip(), "--- output", shown.rstrip(), "---"]
    if result.errors:
        lines += ["--- standard error", result.errors.rstrip(), "---"]
    return "\n".join(lines)


def server_logon(database):
    """A logon for the database, and a command that drops what it made."""
    if database == "sqlite":
        return "/", lambda: None
    if "QORBEL_TEST_PG_PORT" not in os.environ:
        sys.exit("needs the PostgreSQL server that scripts/test starts")
    port, user, password, binaries = (os.environ[f"QORBEL_TEST_PG_{name}"] for name in ("PORT", "USER", "PASSWORD",
                                                                                           "BIN"))
    name = f"invariants_{os.getpid()}"

    def psql(statement):
        subprocess.run([f"{binaries}/psql", "-X", "-q", "-h", "127.0.0.1", "-p", port, "-U", user, "-c", statement,
                        "postgres"], env=dict(os.environ, PGPASSWORD=password), check=True)

    psql(f"create database {name}")
    return f"{user}/{password}@127.0.0.1:{port}/{name}", lambda: psql(f"drop database {name} with (force)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("database", choices=["sqlite", "postgres"])
    parser.add_argument("--seed", type=int, default=26)
    parser.add_argument("--cases", type=int, default=400)
    parser.add_argument("--case", type=int, help="run this case alone")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--show", action="store_true", help="print every case run, also one that holds")
    parser.add_argument("--full", type=int, default=3, help="print this many failing cases in full")
    options = parser.parse_args()
    options.program = os.path.abspath(options.program)

    indexes = [options.case] if options.case is not None else range(options.cases)
    cases = [generate(options.seed, index, options.database) for index in indexes]
    logon, drop = server_logon(options.database)
    try:
        with multiprocessing.Pool(options.jobs) as pool:
            results = pool.map(run_case, [(options.program, logon, case) for case in cases], chunksize=4)
    finally:
        drop()

    failed, tally, read = 0, {}, collections.Counter()
    for case, result, faults, seen in results:
        read += seen
        for invariant in {invariant for invariant, _ in faults}:
            tally[invariant] = tally.get(invariant, 0) + 1
        if faults:
            failed += 1
        if options.show or (faults and failed <= options.full):
            print(describe(case, result, faults, options.seed))
        elif faults:
            again = f"--seed {options.seed} --case {case.index}"
            print(f"case {case.index}: {faults[0][0]}: {faults[0][1]} ({again} shows it)")
    print(f"{len(cases) - failed} of {len(cases)} generated reports on {options.database} hold (seed {options.seed})")
    for invariant, count in sorted(tally.items()):
        print(f"  {count} break: {invariant}")
    print("read: " + ", ".join(f"{count} {what}" for what, count in sorted(read.items())))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
