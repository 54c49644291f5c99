#!/usr/bin/env bash
# Every executable has a man page, built from its template with the program's own --help as the options,
# and the page renders without a warning.
# Usage: man_pages.sh <bin dir> <source dir>
set -uo pipefail
bin="$1"
source "$2/tests/support/cli_checks.sh"
man="$bin/../man"
for exe in "$bin"/spire*; do
    name=$(basename "$exe")
    page="$man/$name.6"
    [ -f "$page" ] || { fail "$name has no man page ($page)"; continue; }
    "$exe" --help >"$work/help" 2>&1
    # Each option the program lists is in its page.
    for option in $(grep -oE -- '--[a-z][a-z-]*' "$work/help" | sort -u); do
        grep -qF -- "${option//-/\\-}" "$page" || fail "$name.6 does not mention $option"
    done
    groff -man -Tutf8 -ww -z "$page" 2>"$work/groff" && [ ! -s "$work/groff" ] ||
        fail "$name.6 does not render cleanly: $(cat "$work/groff")"
    zcat "$page.gz" | cmp -s - "$page" || fail "$name.6.gz is not the compressed $name.6"
done
[ "$failures" -eq 0 ] && echo "man_pages: all checks passed"
exit "$failures"
