#!/usr/bin/env bash
# scripts/setup against stand-ins for dpkg-query, id and apt-get: nothing to do when every package is
# there; a user who is not root gets the exact apt-get line and a failure; root gets the missing packages
# installed, and a second run then does nothing.
# Usage: setup_script.sh <bin dir> <source dir>
set -uo pipefail
setup="$2/scripts/setup"
source "$2/tests/support/cli_checks.sh"

mkdir -p "$work/bin"
# dpkg-query -W -f='${Status}' PACKAGE: installed exactly when PACKAGE is a line of $work/installed.
cat >"$work/bin/dpkg-query" <<'SH'
#!/usr/bin/env bash
pkg="${!#}"
grep -qxF -- "$pkg" "$STUB_DIR/installed" || exit 1
printf 'install ok installed'
SH
cat >"$work/bin/id" <<'SH'
#!/usr/bin/env bash
echo "$STUB_UID"
SH
# apt-get records its arguments; "install" marks the named packages installed.
cat >"$work/bin/apt-get" <<'SH'
#!/usr/bin/env bash
echo "$*" >>"$STUB_DIR/apt-get.log"
if [ "$1" = install ]; then
    for a in "$@"; do case "$a" in install|-*) ;; *) echo "$a" >>"$STUB_DIR/installed" ;; esac; done
fi
SH
chmod +x "$work/bin"/*

# The packages the script asks for, read from its own list.
mapfile -t wanted < <(sed -n '/^packages=(/,/^)/p' "$setup" | sed '1d;$d' | tr -s ' ' '\n' | sed '/^$/d')
[ "${#wanted[@]}" -gt 5 ] || fail "could not read the package list of scripts/setup"

run() { # UID -> runs setup, sets $status and $out
    out=$(PATH="$work/bin:$PATH" STUB_DIR="$work" STUB_UID="$1" bash "$setup" 2>&1)
    status=$?
}

# Everything installed: nothing to do, nothing said, apt-get never called.
printf '%s\n' "${wanted[@]}" >"$work/installed"
for uid in 0 1000; do
    run "$uid"
    [ "$status" = 0 ] && [ -z "$out" ] || fail "uid $uid with everything installed: status $status, said '$out'"
done
[ ! -e "$work/apt-get.log" ] || fail "apt-get was called with nothing missing"

# Two packages missing, not root: the exact line to run, and a failure.
printf '%s\n' "${wanted[@]}" | grep -vxF -e "${wanted[1]}" -e "${wanted[4]}" >"$work/installed"
run 1000
[ "$status" != 0 ] || fail "a user without root succeeded with packages missing"
grep -qxF "  sudo apt-get install -y ${wanted[1]} ${wanted[4]}" <<<"$out" ||
    fail "the apt-get line for the missing packages was not printed: '$out'"
[ ! -e "$work/apt-get.log" ] || fail "apt-get was called without root"

# As root: apt-get installs exactly the missing ones; a second run does nothing more.
run 0
[ "$status" = 0 ] || fail "root install failed: $out"
grep -q "^install .* ${wanted[1]} ${wanted[4]}$" "$work/apt-get.log" || fail "apt-get did not install the missing two: $(cat "$work/apt-get.log")"
calls=$(wc -l <"$work/apt-get.log")
run 0
[ "$status" = 0 ] && [ "$(wc -l <"$work/apt-get.log")" = "$calls" ] || fail "a second run did more work"

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
