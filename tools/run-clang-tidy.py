#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over the project's own sources, in parallel.

Usage: tools/run-clang-tidy.py [-j N] [-p BUILD_DIR] [--no-cache] [FILE...]

With no FILE it checks every source of engine/, game/, desktop/, tools/, tests/ and bench/
in the build's compile_commands.json (the release build, configured when missing); findings
in the project's own headers count too. Exits 1 when anything is found.

A file that came out clean is remembered under BUILD_DIR/clang-tidy-cache, keyed on its
preprocessed text (comments kept, so a NOLINT counts), its compile command, .clang-tidy and
the clang-tidy version; it is checked again only when one of them changes.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ("engine", "game", "desktop", "tools", "tests", "bench")
# NDEBUG off: the analyzer then takes an assert as a fact instead of reporting the path that
# the assert rules out. GCC-only warning flags of the build are not clang's business.
EXTRA_ARGS = ["-UNDEBUG", "-Wno-unknown-warning-option"]
FINDING = re.compile(r"^(.+?):\d+:\d+: (warning|error): .*\[([\w.,-]+)\]$")


def find_tidy():
    for name in ("clang-tidy", "clang-tidy-14"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("run-clang-tidy: clang-tidy is not installed (tools/install-deps.sh installs it)")


def load_commands(build_dir):
    database = build_dir / "compile_commands.json"
    if not database.is_file():
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    entries = {}
    for entry in json.loads(database.read_text(encoding="utf-8")):
        path = Path(entry["directory"], entry["file"]).resolve()
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        entries[path] = (entry["directory"], arguments)
    return entries


def preprocess_command(arguments):
    """The compile command turned into one that prints the preprocessed text with comments."""
    out, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if argument in ("-c", "-MD", "-MMD"):
            continue
        out.append(argument)
    return out + ["-E", "-C"]


def cache_key(path, directory, arguments, constant):
    result = subprocess.run(preprocess_command(arguments), cwd=directory, capture_output=True)
    if result.returncode != 0:
        return None  # clang-tidy reports what is wrong
    digest = hashlib.sha256(constant)
    digest.update(" ".join(arguments).encode())
    digest.update(result.stdout)
    return digest.hexdigest()


def check(path, tidy, build_dir, cache_dir, directory, arguments, constant):
    key = cache_key(path, directory, arguments, constant) if cache_dir else None
    stamp = cache_dir / key if key else None
    if stamp and stamp.exists():
        return path, True, "", True
    header_filter = "^" + re.escape(str(ROOT)) + "/(" + "|".join(FOLDERS) + ")/"
    command = [tidy, "-p", str(build_dir), "--quiet", "--header-filter=" + header_filter]
    command += ["--extra-arg=" + argument for argument in EXTRA_ARGS]
    command.append(str(path))
    result = subprocess.run(command, capture_output=True, text=True, encoding="utf-8", errors="replace")
    output = result.stdout + result.stderr
    clean = result.returncode == 0 and not any(FINDING.match(line) for line in output.splitlines())
    if clean and stamp:
        stamp.touch()
    return path, clean, output, False


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1, help="parallel runs")
    parser.add_argument("-p", type=Path, default=ROOT / "build" / "release", help="build folder")
    parser.add_argument("--no-cache", action="store_true", help="check every file again")
    parser.add_argument("files", nargs="*", type=Path)
    args = parser.parse_args()
    sys.stdout.reconfigure(encoding="utf-8", errors="replace")

    tidy = find_tidy()
    build_dir = args.p.resolve()
    commands = load_commands(build_dir)
    if args.files:
        files = [f.resolve() for f in args.files]
        missing = [f for f in files if f not in commands]
        if missing:
            sys.exit("run-clang-tidy: not in the build's compile_commands.json: " + " ".join(map(str, missing)))
    else:
        files = sorted(f for f in commands if f.is_relative_to(ROOT) and f.relative_to(ROOT).parts[0] in FOLDERS)

    version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
    constant = (version + (ROOT / ".clang-tidy").read_text(encoding="utf-8") + " ".join(EXTRA_ARGS)).encode()
    cache_dir = None
    if not args.no_cache:
        cache_dir = build_dir / "clang-tidy-cache"
        cache_dir.mkdir(parents=True, exist_ok=True)

    failed, cached, seen = [], 0, set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.j)) as pool:
        jobs = [
            pool.submit(check, f, tidy, build_dir, cache_dir, *commands[f], constant) for f in files
        ]
        for job in concurrent.futures.as_completed(jobs):
            path, clean, output, from_cache = job.result()
            cached += from_cache
            if clean:
                continue
            failed.append(path)
            # A header's finding shows once, not once per file that includes it.
            lines, keep = [], True
            for line in output.splitlines():
                if FINDING.match(line):
                    keep = line not in seen
                    seen.add(line)
                elif re.match(r"^\d+ warnings? (and \d+ errors? )?generated", line) or line.startswith("Suppressed "):
                    continue
                if keep:
                    lines.append(line)
            if lines:
                print("\n".join(lines), flush=True)

    checked = len(files)
    if failed:
        print(f"clang-tidy: {len(seen)} finding(s) in {len(failed)} of {checked} files "
              "(fix them, or mark an intended one in place: // NOLINT(check): why)")
        return 1
    print(f"clang-tidy: {checked} files clean ({cached} unchanged since their last clean run)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
