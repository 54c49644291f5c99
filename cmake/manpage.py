#!/usr/bin/env python3
"""Writes a man page: the hand-written template with the executable's own --help text as its OPTIONS
section, so the page can never drift from what the program says it accepts.

usage: manpage.py TEMPLATE EXECUTABLE OUTPUT VERSION
"""
import subprocess
import sys


def roff_escape(line: str) -> str:
    line = line.replace("\\", "\\e").replace("-", "\\-")
    # A line starting with a dot or an apostrophe would be read as a request.
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def main() -> int:
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    template, exe, output, version = sys.argv[1:]
    run = subprocess.run([exe, "--help"], capture_output=True, text=True, timeout=30,
                         env={"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    help_text = run.stdout if run.stdout.strip() else run.stderr
    if run.returncode != 0 or not help_text.strip():
        print(f"{exe} --help failed (exit {run.returncode})", file=sys.stderr)
        return 1
    options = [".SH OPTIONS", "The program's own summary (\\fB\\-\\-help\\fR):", ".PP", ".nf", ".ft CR"]
    options += [roff_escape(l.rstrip()) for l in help_text.rstrip("\n").split("\n")]
    options += [".ft R", ".fi"]
    with open(template, encoding="utf-8") as f:
        page = f.read()
    marker = ".\\\" @OPTIONS@"
    if marker not in page:
        print(f"{template}: no line '{marker}' to put the options at", file=sys.stderr)
        return 1
    page = page.replace("@VERSION@", version).replace(marker, "\n".join(options))
    with open(output, "w", encoding="utf-8") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
