#!/usr/bin/env python3
"""Checks that the code shown in the documentation is the code that is built and tested.

A fenced block is tied to a file by a marker on the line just before its opening fence:

    <!-- snippet: examples/greet.cpp -->
    ```cpp
    ...the whole file, byte for byte...
    ```

Every marked block must be byte-identical to its file (a path from the repository root), and
every --require DOC=FILE pair must be present, so that removing a marker cannot silence the check.

    tools/check_doc_snippets.py [--root DIR] [--require DOC=FILE ...] DOC...

Exits 1 and names each problem when any block differs, a marker has no block or no file, or a
required pair is missing.
"""
import argparse
import pathlib
import re
import sys

MARKER = re.compile(r"^<!-- snippet: (\S+) -->$")
OPENING_FENCE = re.compile(r"^```\w*$")
CLOSING_FENCE = "```"


def marked_blocks(text):
    """Yields (line number of the marker, file named, block text or None if no block follows)."""
    lines = text.split("\n")
    for number, line in enumerate(lines, start=1):
        match = MARKER.match(line)
        if not match:
            continue
        if number >= len(lines) or not OPENING_FENCE.match(lines[number]):
            yield number, match.group(1), None
            continue
        body = []
        for inner in lines[number + 1:]:
            if inner == CLOSING_FENCE:
                break
            body.append(inner)
        else:
            yield number, match.group(1), None
            continue
        yield number, match.group(1), "".join(line + "\n" for line in body)


def first_difference(expected, actual):
    """The line number (from 1) where two texts first differ."""
    for number, (a, b) in enumerate(zip(expected.split("\n"), actual.split("\n")), start=1):
        if a != b:
            return number
    return min(expected.count("\n"), actual.count("\n")) + 1


def check(root, docs, required):
    problems = []
    found = set()
    for doc in docs:
        text = (root / doc).read_text(encoding="utf-8")
        for number, name, block in marked_blocks(text):
            where = f"{doc}:{number}"
            found.add((doc, name))
            if block is None:
                problems.append(f"{where}: the marker for {name} is not followed by a fenced block")
                continue
            path = root / name
            if not path.is_file():
                problems.append(f"{where}: {name} does not exist")
                continue
            source = path.read_text(encoding="utf-8")
            if block != source:
                line = first_difference(source, block)
                problems.append(f"{where}: the block differs from {name} at its line {line}")
    for doc, name in required:
        if (doc, name) not in found:
            problems.append(f"{doc}: no block marked as {name}")
    return problems


def required_pair(text):
    doc, separator, name = text.partition("=")
    if not separator or not doc or not name:
        raise argparse.ArgumentTypeError(f"expected DOC=FILE, got {text!r}")
    return doc, name


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--require", type=required_pair, action="append", default=[])
    parser.add_argument("docs", nargs="+")
    arguments = parser.parse_args()
    problems = check(arguments.root, arguments.docs, arguments.require)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
