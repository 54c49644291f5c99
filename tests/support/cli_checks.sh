# What the command-line checks in tests/cli/ share; sourced, not run. Gives a scratch folder `$work`
# (removed on exit), a failure count and the helpers below.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail MESSAGE...: counts a failed check and says what failed.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect_exit CODE STDERR-FRAGMENT -- command...   (stdin passes through): the command exits with CODE and
# its standard error holds the fragment.
expect_exit() {
    local code="$1" fragment="$2"
    shift 3
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$code" ] || fail "'$*' exited $got, expected $code: $(cat "$work/err")"
    grep -qF -- "$fragment" "$work/err" || fail "'$*' said '$(cat "$work/err")', expected '$fragment'"
}
