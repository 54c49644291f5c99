#!/usr/bin/env bash
# Crash safety: the save tool and the game (winning a level in spire-sim) are killed with SIGKILL at
# random moments while they save, a bounded number of times. After every kill the save still reads as
# the old or the new record and prefs.json still reads; at the next start no temporary file of an
# interrupted write is left in the data directory.
# Usage: crash_safety.sh <bin dir> <source dir>
set -u
save="$1/spire-save"
sim="$1/spire-sim"
source "$2/tests/support/cli_checks.sh"
data="$work/data"
mkdir -p "$data"
file="$data/player_data.tvt"
old='{"coin": 777, "currentLevelId": 0}'
new='{"coin": 4242, "currentLevelId": 3, "boughtSkins": [1, 2, 3]}'

# temporaries: the names of interrupted writes in the data directory.
temporaries() { find "$data" -maxdepth 1 -name '.*.tmp-*' -printf '%f\n'; }

# Reads the save; prints its coin count, or fails.
coin_of() {
    "$save" dump "$file" 2>"$work/err" | python3 -c 'import json, sys; print(json.load(sys.stdin)["coin"])' ||
        fail "after a kill the save does not read: $(cat "$work/err")"
}

# prefs.json, when there is one, is a JSON object.
prefs_read() {
    [ ! -e "$data/prefs.json" ] || python3 -c 'import json, sys; assert isinstance(json.load(open(sys.argv[1])), dict)' \
        "$data/prefs.json" || fail "after a kill prefs.json does not read"
}

echo '{"music": 1, "sound": 0}' >"$data/prefs.json"
echo "$old" | "$save" write "$file" || fail "the first record could not be written"
killed=0
for i in $(seq 1 40); do
    # The old record, then a write of the new one killed after 0 to 9 ms.
    echo "$old" | "$save" write "$file"
    echo "$new" | "$save" write "$file" &
    sleep "0.00$((RANDOM % 10))"
    kill -KILL $! 2>/dev/null && killed=$((killed + 1))
    wait $! 2>/dev/null
    coin=$(coin_of)
    [ "$coin" = 777 ] || [ "$coin" = 4242 ] || fail "kill $i: the save holds coin $coin, neither the old nor the new"
done
[ "$killed" -gt 0 ] || fail "no write of the save tool was ever killed"

for i in $(seq 1 8); do
    # The game wins level 0 and saves; it is killed at a random moment of its run (0 to 1.2 s).
    echo "$old" | "$save" write "$file"
    "$sim" --data-dir "$data" --level 0 drag 0 11 state >/dev/null 2>&1 &
    sleep "$((RANDOM % 2)).$((RANDOM % 10))"
    kill -KILL $! 2>/dev/null
    wait $! 2>/dev/null
    coin=$(coin_of)
    level=$("$save" dump "$file" | python3 -c 'import json, sys; print(json.load(sys.stdin)["currentLevelId"])')
    [ "$coin" -ge 777 ] && { [ "$level" = 0 ] || [ "$level" = 1 ]; } ||
        fail "game kill $i: the save holds coin $coin at level $level, neither the old nor the new record"
    prefs_read
    # What a kill left behind is gone once the game has started again.
    [ -z "$(temporaries)" ] && continue
    "$sim" --data-dir "$data" state >/dev/null 2>&1 || fail "the start after kill $i failed"
    [ -z "$(temporaries)" ] || fail "after the start that followed kill $i, these stayed: $(temporaries)"
done

# Interrupted writes of our own name pattern are removed at start; nothing else is touched.
touch "$data/.player_data.tvt.tmp-Ab12Cd" "$data/.prefs.json.tmp-000000" "$data/.notifications.json.tmp-zzzzzz"
touch "$data/keep.tmp-abcdef" "$data/.keep.tmp-short"
"$sim" --data-dir "$data" state >/dev/null 2>&1 || fail "the start with left-over temporary files failed"
[ -z "$(temporaries | grep -v '^.keep.tmp-short$')" ] || fail "left-over temporary files stayed: $(temporaries)"
[ -e "$data/keep.tmp-abcdef" ] && [ -e "$data/.keep.tmp-short" ] || fail "a file not of our pattern was removed"
grep -qF "removed .player_data.tvt.tmp-Ab12Cd" "$data/spire.log" || fail "the removal was not logged"
coin_of >/dev/null

[ "$failures" -eq 0 ] && echo "crash_safety: all checks passed"
exit "$failures"
