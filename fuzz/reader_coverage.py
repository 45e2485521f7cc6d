"""Line coverage of a reader's source files from llvm-cov's exports, leaving out the lines of the
functions that do not read (writers and the like that share a file with the reader).

    reader_coverage.py READER LCOV JSON SKIP_REGEX SOURCE...

LCOV: `llvm-cov export -format=lcov` (every executable line with its count); JSON: `llvm-cov
export -format=text` (each function's name and extent). A source matches a recorded file name by
its ending. Prints each source's executable lines and the share run, then the reader's total.
"""
import json
import os
import re
import sys


def matches(recorded, source):
    recorded = os.path.normpath(recorded)
    return recorded == source or recorded.endswith(os.sep + source)


def main():
    reader, lcov_path, json_path, skip, sources = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    skip_re = re.compile(skip) if skip else None

    # Executable lines: the highest count any build of the file gave each line.
    counts = {source: {} for source in sources}
    current = None
    with open(lcov_path) as lcov:
        for line in lcov:
            if line.startswith("SF:"):
                name = line[3:].strip()
                current = next((s for s in sources if matches(name, s)), None)
            elif line.startswith("DA:") and current:
                number, count = line[3:].strip().split(",")[:2]
                lines = counts[current]
                lines[int(number)] = max(lines.get(int(number), 0), int(count))

    # The lines of the functions left out, by their extents.
    skipped = {source: set() for source in sources}
    if skip_re:
        with open(json_path) as f:
            data = json.load(f)
        for export in data["data"]:
            for function in export["functions"]:
                if not skip_re.search(function["name"]):
                    continue
                for region in function["regions"]:
                    start, end, file_id = region[0], region[2], region[5]
                    source = next((s for s in sources if matches(function["filenames"][file_id], s)), None)
                    if source:
                        skipped[source].update(range(start, end + 1))

    total = run = 0
    for source in sources:
        lines = {n: c for n, c in counts[source].items() if n not in skipped[source]}
        covered = sum(1 for c in lines.values() if c > 0)
        total += len(lines)
        run += covered
        share = 100.0 * covered / len(lines) if lines else 0.0
        print("  %-38s %5d lines %6.1f%%" % (source, len(lines), share))
    print("%-40s %5d lines %6.1f%% covered" % (reader, total, 100.0 * run / total if total else 0.0))


if __name__ == "__main__":
    main()
