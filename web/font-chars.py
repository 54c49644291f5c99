#!/usr/bin/env python3
"""Writes every character the game can show: printable ASCII (numbers, coin amounts, Latin labels) and each
other character that appears in the given source, level and content files. The web build cuts its font down
to these, so the page carries a few dozen kilobytes of glyphs instead of a whole CJK font.

Usage: font-chars.py OUTPUT FILE..."""
import sys

chars = {chr(c) for c in range(0x20, 0x7F)}
for path in sys.argv[2:]:
    with open(path, encoding="utf-8", errors="replace") as f:
        chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable() and c != "\ufffd")
with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write("".join(sorted(chars)))
