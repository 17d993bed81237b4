#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes docs/reliability.md from the fault cases the tests recorded.

Tests that drive a fault record the case and the outcome they asserted when VM_FAULT_RECORDS
names a folder (tests/common/FaultRecords.h). This script turns those records into one table
per transfer and one of failed saves. With --check it writes nothing and fails, showing the
difference, when the committed document is not what the records give.

    VM_FAULT_RECORDS=build/fault-records ctest --test-dir build
    scripts/reliability.py --records build/fault-records            # writes the document
    scripts/reliability.py --records build/fault-records --check    # compares with it
"""

import argparse
import difflib
import os
import sys
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DOCUMENT = ROOT / "docs" / "reliability.md"

# The link tables in their order, with their headings.
LINK_TABLES = [
    ("read", "Read"),
    ("write", "Write"),
    ("identification", "Identification transfer"),
    ("several radios", "Several radios at once"),
]

# Phases of a transfer in the order the transfer meets them.
PHASES = [
    "whole transfer",
    "opening the port",
    "PROGRAM",
    "identity",
    "probe (block 0x0040)",
    "blocks",
    "frames",
    "END",
    "read back",
    "while the question is open",
    "several phases",
]

# Faults in the order the tables list them (the names tests/common/SimFaultRecords.h gives).
DROPPED = "answer dropped"
LATE = "answer late"
SHORT = "answer one byte short"
STRAY = "stray bytes (long answer)"
CORRUPT_ACK = "last byte corrupted"
DATA = "data byte changed"
CHECKSUM = "checksum wrong"
REFUSED = "refused (0x15)"
NOT_STORED = "acknowledged, not stored"
SILENT = "radio falls silent"
LINE_CLOSED = "line closed"
WRONG_IDENTITY = "wrong identity"
STOPPED = "stopped (Ctrl+C, SIGTERM, Stop)"
FAULTS = [
    "none (a clean line)",
    DROPPED,
    LATE,
    SHORT,
    STRAY,
    CORRUPT_ACK,
    DATA,
    CHECKSUM,
    REFUSED,
    NOT_STORED,
    SILENT,
    LINE_CLOSED,
    WRONG_IDENTITY,
    STOPPED,
    "no such port",
    "random mixtures of every answer fault",
]

# Every fault on the answer of a request.
ANSWER_FAULTS = [DROPPED, LATE, SHORT, STRAY, CORRUPT_ACK, REFUSED, LINE_CLOSED]


def grid(phases, faults):
    return [(phase, fault) for phase in phases for fault in faults]


# The cells each table must show: a cell no test drives is listed as "not driven".
EXPECTED = {
    "read": grid(["PROGRAM", "identity", "probe (block 0x0040)", "blocks"], ANSWER_FAULTS)
    + grid(["probe (block 0x0040)", "blocks"], [DATA, CHECKSUM])
    + grid(["PROGRAM", "blocks"], [SILENT])
    + [("blocks", STOPPED)],
    "write": grid(["PROGRAM", "identity", "probe (block 0x0040)", "frames"], ANSWER_FAULTS)
    + grid(["probe (block 0x0040)", "read back"], [DATA, CHECKSUM])
    + [("frames", NOT_STORED), ("read back", LINE_CLOSED)]
    + grid(["PROGRAM", "frames"], [SILENT])
    + [("identity", WRONG_IDENTITY), ("frames", STOPPED)],
    "identification": grid(["PROGRAM", "identity", "probe (block 0x0040)", "blocks"], ANSWER_FAULTS)
    + grid(["probe (block 0x0040)", "blocks"], [DATA, CHECKSUM])
    + grid(["PROGRAM", "blocks"], [SILENT])
    + [("identity", WRONG_IDENTITY), ("blocks", STOPPED)],
    "several radios": [
        ("PROGRAM", SILENT),
        ("identity", WRONG_IDENTITY),
        ("frames", DROPPED),
        ("frames", NOT_STORED),
        ("frames", LINE_CLOSED),
        ("frames", STOPPED),
    ],
}

# What is saved, in the order the save table lists it.
SAVES = [
    "atomic save (beneath every save)",
    "image file (vmprog-cli)",
    "image file: Save in the main window",
    "image file: Save As in the main window",
    "configuration text export (vmprog-cli)",
    "configuration text export in the main window",
    "channel CSV export (vmprog-cli)",
    "channel CSV export in the main window",
    "call list export (vmprog-cli)",
    "backup",
    "backup of a read (vmprog-cli)",
    "link trace (vmprog-cli)",
]
SAVE_FAULTS = [
    "disk full",
    "no permission",
    "a folder in the way",
    "missing folder",
    "a file in the way",
    "fsync fails",
    "close fails",
    "rename fails",
]
# The failures every save that writes a file of its own must show.
SAVE_EXPECTED = grid(
    [s for s in SAVES if not s.startswith("backup") and s != "link trace (vmprog-cli)"],
    ["disk full", "no permission", "a folder in the way", "missing folder"],
) + grid(["backup", "backup of a read (vmprog-cli)"], ["disk full", "a file in the way"]) + grid(
    ["link trace (vmprog-cli)"], ["disk full", "missing folder"]
)

NOT_DRIVEN = "**not driven**"

INTRODUCTION = """\
# Reliability: the faults the tests drive and how each transfer ends

<!-- Written by scripts/reliability.py from the fault cases the tests record; do not edit by hand. -->

Every fault case below is driven by a test, and its outcome is what that test asserts. The
tests record each case as they run it (`VM_FAULT_RECORDS=FOLDER`), `scripts/reliability.py`
writes this page from the records, and CI runs `scripts/reliability.py --check`, so the page
cannot say more or less than the tests check. A cell no test drives says **not driven**.
How the program notices each fault on the line is explained in [link-faults.md](link-faults.md).

The faults on the line are those `vmprog-sim` makes (`vmprog-sim --help`), either in the
simulator program behind a pseudo-terminal or in its radio engine on a line in virtual time
(byte by byte and in 16 ms reads). A fault hits a numbered request of every session:
"PROGRAM" is request 1, the identity 2, the probe of block 0x0040 3, then the blocks of a read
(4-1026), the frames of a write (4-1011) or the identification blocks (4-18); a write that is
verified meets the same fault in its read back. "Stray bytes" are bytes after an answer, which
makes the answer too long. "Question" is the Retry/Cancel question; `vmprog-cli` answers it
with Cancel. Several faults in one case are joined with "+", each led by its phase when they
hit different phases.
"""


def cell(text):
    return text.replace("|", "\\|")


def read_records(folder):
    records = []
    files = sorted(Path(folder).glob("*.tsv")) if Path(folder).is_dir() else []
    for path in files:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip():
                continue
            fields = line.split("\t")
            if len(fields) != 7:
                sys.exit(f"{path}:{number}: a fault record has 7 fields, this one {len(fields)}")
            records.append(tuple(fields))
    if not records:
        sys.exit(
            f"reliability.py: no fault records in {folder}: run the tests with VM_FAULT_RECORDS={folder} first"
        )
    return records


def order(value, known, what, led=False):
    """The place of a value (or of each part of a combination) in its list, or a clear failure.

    With `led`, a part of a combination may be led by its phase ("PROGRAM: answer dropped")."""
    parts = value.split(" + ")
    places = []
    for part in parts:
        phase, _, fault = part.rpartition(": ") if led else ("", "", part)
        if phase:
            if phase not in PHASES:
                sys.exit(f"reliability.py: unknown phase '{phase}': add it to scripts/reliability.py")
            places.append(PHASES.index(phase))
        if fault not in known:
            sys.exit(f"reliability.py: unknown {what} '{fault}': add it to scripts/reliability.py")
        places.append(known.index(fault))
    return (len(parts) > 1, places)


def rows_of(records, key_order):
    """Groups records by (phase, fault, outcome): their details and the tests that drive them.

    The details of a combination of faults stay apart: each combination is a row of its own."""
    grouped = defaultdict(lambda: (set(), defaultdict(set)))
    for table, phase, fault, detail, outcome, source, test in records:
        combination = " + " in fault
        details, tests = grouped[(phase, fault, outcome, detail if combination else "")]
        if detail:
            details.add(detail)
        suite, _, name = test.partition(".")
        tests[(suite, source)].add(name)
    return sorted(
        ((key[:3], value) for key, value in grouped.items()), key=lambda item: key_order(item[0]) + (item[0][2],)
    )


def suites_cell(tests):
    return ", ".join(sorted({suite for suite, _ in tests}))


def link_table(name, records, legend):
    def key(k):
        return order(k[0], PHASES, "phase") + order(k[1], FAULTS, "fault", led=True)

    driven = set()
    lines = ["| Phase | Fault | Outcome | Tests |", "|---|---|---|---|"]
    entries = []
    for (phase, fault, outcome), (details, tests) in rows_of(records, key):
        driven.add((phase, fault))
        shown = fault + (" (" + "; ".join(sorted(details)) + ")" if details else "")
        entries.append((key((phase, fault)), 0, [phase, shown, outcome, suites_cell(tests)]))
        for test_key, names in tests.items():
            legend[test_key] |= names
    for phase, fault in EXPECTED[name]:
        if (phase, fault) not in driven:
            entries.append((key((phase, fault)), 1, [phase, fault, NOT_DRIVEN, "—"]))
    entries.sort(key=lambda e: (e[0], e[1], e[2][2], e[2][1]))
    lines += ["| " + " | ".join(cell(c) for c in e[2]) + " |" for e in entries]
    return lines


def save_table(records, legend):
    def key(k):
        return order(k[0], SAVES, "save") + order(k[1], SAVE_FAULTS, "save failure")

    driven = set()
    entries = []
    for (what, fault, outcome), (details, tests) in rows_of(records, key):
        driven.add((what, fault))
        shown = fault + (" (" + "; ".join(sorted(details)) + ")" if details else "")
        entries.append((key((what, fault)), 0, [what, shown, outcome, suites_cell(tests)]))
        for test_key, names in tests.items():
            legend[test_key] |= names
    for what, fault in SAVE_EXPECTED:
        if (what, fault) not in driven:
            entries.append((key((what, fault)), 1, [what, fault, NOT_DRIVEN, "—"]))
    entries.sort(key=lambda e: (e[0], e[1], e[2][2], e[2][1]))
    lines = ["| What is saved | Failure | Outcome | Tests |", "|---|---|---|---|"]
    lines += ["| " + " | ".join(cell(c) for c in e[2]) + " |" for e in entries]
    return lines


def document(records):
    by_table = defaultdict(list)
    for record in records:
        by_table[record[0]].append(record)
    known = {name for name, _ in LINK_TABLES} | {"save"}
    for table in by_table:
        if table not in known:
            sys.exit(f"reliability.py: unknown table '{table}': add it to scripts/reliability.py")

    legend = defaultdict(set)
    out = [INTRODUCTION]
    for name, heading in LINK_TABLES:
        out += [f"## {heading}", ""] + link_table(name, by_table[name], legend) + [""]
    out += [
        "## Failed saves",
        "",
        "Every file is saved next to its target first and renamed over it only when every byte is on",
        "the disk, so a save that fails keeps the previous file.",
        "",
    ]
    out += save_table(by_table["save"], legend) + [""]
    out += ["## The tests", "", "| Tests | File | Cases |", "|---|---|---|"]
    for (suite, source), names in sorted(legend.items()):
        out.append(f"| {suite} | `{source}` | {', '.join(sorted(names))} |")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument(
        "--records",
        default=os.environ.get("VM_FAULT_RECORDS") or str(ROOT / "build" / "fault-records"),
        help="the folder the tests recorded into (default: $VM_FAULT_RECORDS or build/fault-records)",
    )
    parser.add_argument("--output", default=str(DOCUMENT), help="the document (default: docs/reliability.md)")
    parser.add_argument("--check", action="store_true", help="compare with the document instead of writing it")
    args = parser.parse_args()

    text = document(read_records(args.records))
    output = Path(args.output)
    if not args.check:
        output.write_text(text, encoding="utf-8")
        return 0
    committed = output.read_text(encoding="utf-8") if output.exists() else ""
    if committed == text:
        return 0
    diff = difflib.unified_diff(
        committed.splitlines(keepends=True),
        text.splitlines(keepends=True),
        fromfile=f"{output} (committed)",
        tofile=f"{output} (from the test run)",
    )
    sys.stdout.writelines(diff)
    print(
        f"\n{output} does not match the fault cases the tests drive: run "
        f"scripts/reliability.py --records {args.records} and commit the result.",
        file=sys.stderr,
    )
    return 1


if __name__ == "__main__":
    sys.exit(main())
