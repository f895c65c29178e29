"""Runs Qorbel, a peer and the limit in turn on the same work, and prints their median times, peak memory, and the
median of the ratios of each round: on a busy machine the sides of one round meet much the same load. The limit moves
the same rows with the client library alone, and formats nothing.

bench/run starts this with a PostgreSQL server described in the QORBEL_TEST_PG_* variables.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

COLUMNS = "(id integer, region varchar(12), item varchar(30), qty integer, amount numeric(10,2), sold date)"
SETTINGS = "set pagesize 50000 linesize 120 flush off\n"
QUERY = "select * from sale;\n"
BARE_QUERY = "select * from sale"
TOTALS = """column amount format 999,999,990.00
break on region skip 1 on report
compute sum of amount on region report
compute avg of qty on region report
ttitle left 'Sales' right 'Page' sql.pno skip 2
btitle center 'End of page'
"""
ROW_MARK = b"item-"  # stands once in every row of the table, and nowhere else
ROWS_PER_INSERT = 10  # the script of INSERTs is this much shorter than the table
ROWS_PER_REGION = 10_000
MEMORY_LIMIT = 32


@dataclass
class Side:
    """One side of a comparison: a command, and how to tell that it did all of its work."""

    command: list
    script: str = ""
    count: Optional[Callable[[], int]] = None  # by default, the rows in its output
    reset: Callable[[], object] = lambda: None
    tallies: bool = False  # its output starts with the number of rows that it read


@dataclass
class Work:
    name: str
    title: str
    rows: int
    ours: Side
    peer_title: str
    peer: Side
    target: float
    memory: Optional[float] = None  # the most MiB that Qorbel may take
    limit_title: str = ""
    limit: Optional[Side] = None  # the same rows moved by the client library alone; may be the peer itself
    limit_target: Optional[float] = None


class Databases:
    """A SQLite file and two PostgreSQL databases; the file and the first hold the table."""

    def __init__(self, program, limits, folder):
        self.program = program
        self.limits = limits
        self.file = str(folder / "bench.db")
        self.source = f"bench_source_{os.getpid()}"
        self.target = f"bench_target_{os.getpid()}"
        self.port, self.user, self.password, self.binaries = (
            os.environ["QORBEL_TEST_PG_" + name] for name in ("PORT", "USER", "PASSWORD", "BIN"))
        os.environ["PGPASSWORD"] = self.password

    def psql(self, database, *options):
        return [f"{self.binaries}/psql", "-X", "-q", "-h", "127.0.0.1", "-p", self.port, "-U", self.user, *options,
                database]

    def sqlite(self, *options):
        return ["sqlite3", *options, self.file]

    def logon(self, database):
        return f"{self.user}/{self.password}@127.0.0.1:{self.port}/{database}"

    def qorbel(self, database=None):
        return [self.program, "-S", self.logon(database) if database else f'/@"sqlite:{self.file}"']

    def bare(self, database=None):
        """The limit of a report: its query's rows, read with the client library alone."""
        if database is None:
            return Side([f"{self.limits}/sqlite_rows", self.file, BARE_QUERY], tallies=True)
        conninfo = f"host=127.0.0.1 port={self.port} user={self.user} dbname={database}"
        return Side([f"{self.limits}/postgres_rows", conninfo, BARE_QUERY], tallies=True)

    def ask(self, database, statement):
        command = self.psql(database, "-At", "-v", "ON_ERROR_STOP=1") if database else self.sqlite("-bail")
        return subprocess.run(command, input=statement, text=True, check=True, stdout=subprocess.PIPE).stdout

    def filling(self, database, table, command, script):
        """A side whose work is to fill an empty table."""
        return Side(command, script, count=lambda: int(self.ask(database, f"select count(*) from {table};")),
                    reset=lambda: self.ask(database, f"drop table if exists {table}; create table {table} {COLUMNS};"))

    def create(self, rows):
        values = f"n, 'region ' || (n / {ROWS_PER_REGION}), 'item-' || (n % 9973), n % 97, (n % 100003) / 100.0"
        self.ask("postgres", f"create database {self.source}; create database {self.target};"
                             f"alter database {self.source} set client_min_messages = warning;"
                             f"alter database {self.target} set client_min_messages = warning;")
        self.ask(self.source, f"""create table sale {COLUMNS};
            insert into sale select {values}, date '2024-01-01' + n % 730 from generate_series(1, {rows}) n;
            vacuum analyze sale;""")
        self.ask(None, f"""create table sale {COLUMNS};
            with recursive numbers(n) as (select 1 union all select n + 1 from numbers where n < {rows})
            insert into sale select {values}, date('2024-01-01', (n % 730) || ' days') from numbers;""")

    def drop(self):
        self.ask("postgres", f"drop database if exists {self.source}; drop database if exists {self.target};")


def report_work(db, rows):
    for name, title, database, peer_title, peer, target, limit_title, limit_target in (
            ("sqlite", "SQLite", None, "sqlite3 -column -header", db.sqlite("-column", "-header"), 0.6,
             "`sqlite3_step` and `sqlite3_column_text`", 1.3),
            ("postgres", "PostgreSQL", db.source, "psql, aligned", db.psql(db.source), 0.4,
             "libpq, a row at a time", 1.5)):
        plain = Side(db.qorbel(database), SETTINGS + QUERY)
        totals = Side(db.qorbel(database), SETTINGS + TOTALS + QUERY)
        html = Side(db.qorbel(database), SETTINGS + "set markup html on\n" + QUERY)
        bare = db.bare(database)
        yield Work(f"select-{name}", f"`select *` on {title}", rows, plain, peer_title, Side(peer, QUERY), target,
                   MEMORY_LIMIT, limit_title, bare, limit_target)
        yield Work(f"totals-{name}", "the same with breaks, totals and titles", rows, totals, "the plain report",
                   plain, 1.5, limit_title=limit_title, limit=bare)
        yield Work(f"html-{name}", "the same as HTML", rows, html, "the plain report", plain, 2,
                   limit_title=limit_title, limit=bare)


def insert_work(db, rows):
    inserts = "".join(f"insert into intake values ({n}, 'region {n % 7}', 'item-{n}', {n % 97}, {n % 1000}.25, "
                      "'2024-05-17');\n" for n in range(rows))
    ours = "set feedback off flush off\n" + inserts + "commit;\n"
    theirs = "begin;\n" + inserts + "commit;\n"
    for name, title, database, peer_title, peer, target in (
            ("sqlite", "SQLite", None, "sqlite3, one transaction", db.sqlite(), 1.2),
            ("postgres", "PostgreSQL", db.source, "psql, ON_ERROR_ROLLBACK",
             db.psql(db.source, "-v", "ON_ERROR_ROLLBACK=on"), 0.6)):
        yield Work(f"insert-{name}", f"{rows:,} INSERTs on {title}", rows,
                   db.filling(database, "intake", db.qorbel(database), ours), peer_title,
                   db.filling(database, "intake", peer, theirs), target)


def start_work(db):
    query = "select 'item-1' as one;\n"
    yield Work("start", "start, one query, exit on SQLite", 1, Side(db.qorbel(), query), "psql, local server",
               Side(db.psql(db.source), query), 1.0)


def copy_work(db, rows):
    command = f"set arraysize 5000\ncopy to {db.logon(db.target)} insert sale using select * from sale\n"
    pipe = " ".join(db.psql(db.source, "-c", r"'\copy sale to stdout'") + ["|"] +
                    db.psql(db.target, "-c", r"'\copy sale from stdin'"))
    piped = db.filling(db.target, "sale", ["sh", "-c", pipe], "")
    yield Work("copy", "COPY between PostgreSQL databases", rows,
               db.filling(db.target, "sale", db.qorbel(db.source), command), "`\\copy` piped into `\\copy`", piped, 3,
               limit_title="the same pipe", limit=piped, limit_target=1.5)


def run(side, script, output, wrapper=()):
    """Runs a side once and returns the seconds that it took."""
    side.reset()
    with open(script, "rb") as source, open(output, "wb") as sink:
        start = time.perf_counter()
        subprocess.run([*wrapper, *side.command], stdin=source, stdout=sink, check=True)
        return time.perf_counter() - start


def verify(side, script, rows):
    """Runs a side once to see that it produces every row, and returns its peak memory in MiB."""
    output, memory = script.with_suffix(".out"), script.with_suffix(".memory")
    run(side, script, output, ["/usr/bin/time", "-f", "%M", "-o", memory])
    with open(output, "rb") as lines:
        if side.count:
            produced = side.count()
        elif side.tallies:
            produced = int(lines.read().split()[0])
        else:
            produced = sum(line.count(ROW_MARK) for line in lines)
    if produced != rows:
        sys.exit(f"{side.command[0]} produced {produced} rows of {rows}")
    return int(memory.read_text()) / 1024


def compare(work, folder, repeats):
    """Returns the cells of one line of the table."""
    sides = [(work.ours, folder / "ours.sql"), (work.peer, folder / "peer.sql")]
    if work.limit and work.limit is not work.peer:
        sides.append((work.limit, folder / "limit.sql"))
    for side, script in sides:
        script.write_text(side.script)
    memories = [verify(side, script, work.rows) for side, script in sides]
    rounds = [[run(side, script, os.devnull) for side, script in sides] for _ in range(repeats)]
    times = [statistics.median(each) for each in zip(*rounds)]
    ratios = [statistics.median(one[0] / one[side] for one in rounds) for side in range(len(sides))]
    (ours, peer), (our_memory, peer_memory) = times[:2], memories[:2]
    target = f"{work.target}" + (f", {work.memory} MiB" if work.memory else "")
    missed = ratios[1] > work.target or (work.memory and our_memory > work.memory)
    cells = [work.title, f"{ours:.3f} s, {our_memory:.0f} MiB", work.peer_title, f"{peer:.3f} s, {peer_memory:.0f} MiB",
             f"{ratios[1]:.2f}", target + (" (missed)" if missed else ""), work.limit_title]
    if not work.limit:
        return cells + ["", "", ""]
    limit, limit_memory, to_limit = ((times[-1], memories[-1], ratios[-1]) if work.limit is not work.peer
                                     else (peer, peer_memory, ratios[1]))
    limit_missed = work.limit_target and to_limit > work.limit_target
    return cells + [f"{limit:.3f} s, {limit_memory:.0f} MiB", f"{to_limit:.2f}",
                    f"{work.limit_target or ''}" + (" (missed)" if limit_missed else "")]


def print_line(cells):
    print("| " + " | ".join(cells) + " |", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program")
    parser.add_argument("limits", help="the folder of sqlite_rows and postgres_rows")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("work", nargs="*", help="select, totals, html, insert, start, copy, sqlite or postgres")
    options = parser.parse_intermixed_args()

    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        db = Databases(options.program, options.limits, folder)
        try:
            db.create(options.rows)
            heading = ("work", "Qorbel", "peer", "its time and memory", "ratio", "target", "limit", "its time",
                       "ratio to it", "target")
            print_line(heading)
            print_line(["---"] * len(heading))
            for work in (*report_work(db, options.rows), *insert_work(db, options.rows // ROWS_PER_INSERT),
                         *start_work(db), *copy_work(db, options.rows)):
                if not options.work or any(word in work.name for word in options.work):
                    print_line(compare(work, folder, options.repeats))
        finally:
            db.drop()


if __name__ == "__main__":
    main()
