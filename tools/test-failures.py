#!/usr/bin/env python3
"""Prints what went wrong in each failed test of the last CTest run in a build folder.

Usage: test-failures.py BUILD_DIR [CTEST_OUTPUT]

For every test CTest counted as failed it prints the test's name and how it ended (Failed,
Timeout, a signal: from CTEST_OUTPUT, the saved console output of that run), then the lines
of its output that say what failed (GoogleTest failures, the JVM harness's "FAILED [" lines,
script and CMake errors, sanitizer and fuzzer reports, crashes) with a few lines after each.
When none of them matches, it prints the end of the output instead, so a failure never shows
as nothing.
"""

import re
import sys
from pathlib import Path

PATTERNS = re.compile(
    "|".join(
        [
            r": Failure$",  # GoogleTest
            r"^\[  FAILED  \]",
            r"^FAILED\b",  # the JVM harness
            r"(FATAL ERROR|WARNING) in native method",
            r"^Exception in thread",
            r"^CMake Error",  # script and JVM runners report through CMake
            r"\.script:\d+: ",
            r"ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)",
            r"WARNING: ThreadSanitizer",
            r"runtime error:",
            r"^SUMMARY: ",
            r"deadly signal",
            r"run_fuzz\.sh: .*failed",
            r"Assertion .* failed",
            r"Segmentation fault",
            r"terminate called",
        ]
    )
)
AFTER = 5  # lines shown after each match
PER_TEST = 60  # lines shown per test at most
TAIL = 20  # lines shown when nothing matches


def parse_log(text):
    """Maps each test name to its output lines from LastTest.log."""
    tests = {}
    header = re.compile(r"^\d+/\d+ Testing: (.+)$", re.M)
    starts = list(header.finditer(text))
    for i, match in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(text)
        block = text[match.end() : end]
        output = ""
        begin = block.find("Output:\n")
        if begin != -1:
            body = block[begin + len("Output:\n") :]
            body = body.split("\n", 1)[1] if body.startswith("---") else body
            output = body.partition("<end of output>")[0]
        tests[match.group(1).strip()] = output.splitlines()
    return tests


def endings(console):
    """Maps each failed test's name to how it ended, from CTest's closing list."""
    found = {}
    for match in re.finditer(r"^\s*\d+ - (\S+) \((.+)\)$", console, re.M):
        found[match.group(1)] = match.group(2)
    return found


def telling_lines(lines):
    shown, last = [], -1
    for i, line in enumerate(lines):
        if not PATTERNS.search(line) or i <= last:
            continue
        if shown and i > last + 1:
            shown.append("  ...")
        stop = min(len(lines), i + AFTER + 1)
        shown.extend(lines[i:stop])
        last = stop - 1
    if not shown:
        shown = ["  (no line says why; the end of its output:)"] + lines[-TAIL:]
    if len(shown) > PER_TEST:
        shown = shown[:PER_TEST] + [f"  ... {len(shown) - PER_TEST} more lines in LastTest.log"]
    return shown


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    # The log holds whatever the tests printed; a caller's odd locale must not stop us.
    sys.stdout.reconfigure(encoding="utf-8", errors="replace")
    temporary = Path(sys.argv[1]) / "Testing" / "Temporary"
    failed_file, log_file = temporary / "LastTestsFailed.log", temporary / "LastTest.log"
    if not failed_file.is_file() or not log_file.is_file():
        print(f"(no test log in {temporary})")
        return 0
    # CTest rewrites the failed list only when something failed: an older one is stale.
    if failed_file.stat().st_mtime < log_file.stat().st_mtime - 10:
        print("(no test failed in the last run)")
        return 0
    failed = [line.split(":", 1)[-1].strip() for line in failed_file.read_text(encoding="utf-8", errors="replace").splitlines()]
    tests = parse_log(log_file.read_text(encoding="utf-8", errors="replace"))
    ended = {}
    if len(sys.argv) == 3 and Path(sys.argv[2]).is_file():
        ended = endings(Path(sys.argv[2]).read_text(encoding="utf-8", errors="replace"))
    for name in filter(None, failed):
        print(f"--- {name} ({ended.get(name, 'Failed')})")
        for line in telling_lines(tests.get(name, [])):
            print(line)
    print(f"(whole output: {log_file})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
