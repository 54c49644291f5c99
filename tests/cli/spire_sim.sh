#!/usr/bin/env bash
# spire-sim from the outside: the state line's keys, levels won and lost through scripted drags (with
# their events and the player's level), level files played as level 5 or as the given level, scripts,
# repeatable runs, the data directory, and bad commands, moves and level files refused with messages that
# name the fault.
# Usage: spire_sim.sh <bin dir> <source dir>
set -u
sim="$1/spire-sim"
source "$2/tests/support/cli_checks.sh"

# play OUT ARGS...: runs spire-sim with ARGS, its state lines into $work/OUT; a failure is a fault.
play() {
    local out="$1"
    shift
    "$sim" "$@" >"$work/$out" 2>"$work/err" || fail "spire-sim $*: $(cat "$work/err")"
}

# check FILE PYTHON-ASSERTIONS: `s` is the list of state lines in FILE, parsed.
check() {
    local file="$1" code="$2"
    python3 - "$file" "$code" <<'PY' || fail "$code (in $(head -c 300 "$1"))"
import json, sys
s = [json.loads(line) for line in open(sys.argv[1])]
def names(state): return [e["name"] for e in state["events"]]
exec(sys.argv[2])
PY
}

# The state line: exactly these keys, at every level of it.
play keys --level 2 state
check "$work/keys" '
st = s[0]
assert len(s) == 1
assert list(st) == ["level", "outcome", "locked", "finished", "coin", "currentLevelId", "hero", "slots",
                    "events"], list(st)
assert list(st["hero"]) == ["damage", "shield", "arrow", "weapon", "slot"], list(st["hero"])
assert all(list(b) == ["index", "X", "row", "height", "occupant", "trap"] for b in st["slots"])
kinds = [b["occupant"] for b in st["slots"]] + [b["trap"] for b in st["slots"]]
assert all(list(o) == ["type", "Id", "damage", "bonusRatio", "shield"] for o in kinds if o is not None)
assert all(list(e) == ["service", "name", "params"] for e in st["events"]) and st["events"]
assert {e["service"] for e in st["events"]} == {"analytics", "attribution"}
'
# Right after the start the board has just become playable.
check "$work/keys" '
st = s[0]
assert (st["level"], st["outcome"], st["locked"], st["finished"]) == (2, "playing", False, False)
assert [b["index"] for b in st["slots"]] == list(range(len(st["slots"])))
assert st["slots"][st["hero"]["slot"]]["occupant"]["type"] == "Player"
assert st["hero"]["damage"] == st["slots"][st["hero"]["slot"]]["occupant"]["damage"]
start = [e for e in st["events"] if e["name"] == "level_start"]
assert len(start) == 1 and start[0]["params"] == [{"name": "level", "type": "string", "value": "002"},
                                                   {"name": "current_gold", "type": "int", "value": 0}], start
assert "level_complete" not in names(st)
'

# Level 0 won with one drag of the hero's block (past the paused first-level explanation), level 1 with
# two drags of its movable block.
play won0 --level 0 state drag 0 11 state
check "$work/won0" '
before, after = s
assert (after["outcome"], after["finished"], after["currentLevelId"]) == ("won", True, 1), after
assert before["currentLevelId"] == 0 and before["outcome"] == "playing"
assert after["hero"]["damage"] == 15 and after["hero"]["slot"] == 1
assert after["slots"][0]["height"] == 11 and after["slots"][0]["occupant"] is None
n = names(after)
assert n.index("level_start") < n.index("level_complete"), n
done = [e for e in after["events"] if e["name"] == "level_complete"][0]
assert [(p["name"], p["type"]) for p in done["params"]] == [("level", "string"), ("timeplayed", "double")]
assert done["params"][0]["value"] == "000"
achieved = [e for e in after["events"] if e["name"] == "af_level_achieved"][0]
assert achieved["service"] == "attribution"
assert achieved["params"] == {"af_level": "0", "af_score": "15"}, achieved
'
play won1 --level 1 drag 1 10 state drag 1 12 state
check "$work/won1" '
first, second = s
assert first["outcome"] == "playing" and not first["locked"] and first["slots"][1]["height"] == 10
assert (second["outcome"], second["currentLevelId"], second["hero"]["damage"]) == ("won", 2, 19), second
assert "level_complete" in names(second) and "level_complete" not in names(first)
'

# One drag through several heights: down to 10 and back up to 12 before the release is one move.
play through --level 1 drag 1 10 12 state
check "$work/through" '
assert s[0]["slots"][1]["height"] == 12 and s[0]["outcome"] == "playing", s[0]["slots"]
'

# A press and release at the block's own height is a move: it looks for targets (none here).
play still --level 3 drag 2 12 state
check "$work/still" '
assert s[0]["outcome"] == "playing" and not s[0]["locked"] and s[0]["slots"][2]["height"] == 12
'

# A script reads like the arguments; the same seed plays out the same way.
printf '# win the first level\ndrag 0 11   # the hero up\n\nstate\n' >"$work/win.txt"
play script --level 0 --script "$work/win.txt"
"$sim" --level 0 drag 0 11 state >"$work/args" 2>/dev/null
cmp -s "$work/script" "$work/args" || fail "the script and the same commands as arguments differ"
"$sim" --level 0 --seed 9 drag 0 11 state >"$work/seed1" 2>/dev/null
"$sim" --level 0 --seed 9 drag 0 11 state >"$work/seed2" 2>/dev/null
cmp -s "$work/seed1" "$work/seed2" || fail "two runs with seed 9 differ"

# Level files: played as level 5, or as the level given; the board is the file's.
cat >"$work/level.json" <<'JSON'
{"rowDatas": [
  {"slotDatas": [{"X": 0, "characterType": 1, "damage": 4}, {"X": 2, "characterType": 7}]},
  {"slotDatas": [{"X": 1, "characterType": 0, "damage": 3}]}
]}
JSON
play file5 --level-file "$work/level.json" state drag 0 11 state
check "$work/file5" '
start, end = s
assert start["level"] == 5 and start["currentLevelId"] == 5
assert [(b["X"], b["row"], b["height"]) for b in start["slots"]] == [(0, 10, 10), (2, 10, 10), (1, 11, 11)]
assert start["slots"][1]["occupant"] is None and start["slots"][2]["occupant"]["damage"] == 3
assert (end["outcome"], end["currentLevelId"], end["hero"]["damage"]) == ("won", 6, 7), end
done = [e for e in end["events"] if e["name"] == "level_complete"]
assert done[0]["params"][0]["value"] == "005", done
'
play file3 --level 3 --level-file "$work/level.json" state
check "$work/file3" '
assert s[0]["level"] == 3 and len(s[0]["slots"]) == 3 and s[0]["slots"][2]["occupant"]["damage"] == 3
'

# A lost fight: the level is lost, the player's level stays, and the defeat is logged.
sed 's/"damage": 4/"damage": 3/' "$work/level.json" >"$work/weak.json"
play lost --level-file "$work/weak.json" drag 0 11 state
check "$work/lost" '
st = s[0]
assert (st["outcome"], st["finished"], st["currentLevelId"]) == ("lost", True, 5), st
fails = [e for e in st["events"] if e["name"] == "level_fail"]
assert len(fails) == 1 and fails[0]["params"] == [{"name": "level", "type": "string", "value": "005"},
                                                  {"name": "failcount", "type": "int", "value": 0}], fails
assert "level_complete" not in names(st)
'
expect_exit 1 'drag 1: the level is lost; no more moves' -- \
    "$sim" --level-file "$work/weak.json" drag 0 11 drag 1 10

# The data directory: given, it keeps the save and the event files; not given, nothing is left behind.
play first --level 0 --data-dir "$work/data" drag 0 11
[ -s "$work/data/player_data.tvt" ] || fail "the won level was not saved in the data directory"
grep -q "\"level_complete\"" "$work/data/analytics.jsonl" || fail "analytics.jsonl lacks the victory"
play saved --data-dir "$work/data" state
check "$work/saved" 'assert s[0]["level"] == 1 and s[0]["currentLevelId"] == 1 and s[0]["coin"] == 100, s[0]'
mkdir "$work/tmp"
TMPDIR="$work/tmp" "$sim" --level 2 state >/dev/null 2>&1 || fail "run with a private TMPDIR"
[ -z "$(ls -A "$work/tmp")" ] || fail "a run without --data-dir left $(ls -A "$work/tmp") behind"

# Sound changes nothing the game decides: synthesized or silent, the run plays out the same.
"$sim" --level 0 --with-sound drag 0 11 state >"$work/sound" 2>/dev/null || fail "a run --with-sound failed"
cmp -s "$work/sound" "$work/args" || fail "the run --with-sound differs from the silent one"

# A board that stands in place at once plays as the risen one: the same blocks, heights and moves.
play risen --level-file "$work/level.json" state drag 0 11 state
play instant --instant-rise --level-file "$work/level.json" state drag 0 11 state
check "$work/risen" '
instant = [json.loads(line) for line in open("'"$work/instant"'")]
for a, b in zip(s, instant):
    assert (a["slots"], a["hero"], a["outcome"], a["coin"]) == (b["slots"], b["hero"], b["outcome"], b["coin"])
assert [names(a) for a in s] == [names(b) for b in instant]
'

# A batch: one result line per scenario, in order, each as a run of its own would play it; options given
# with --batch hold for every line; faults stay on their line and the others still play.
mkdir -p "$work/with space"
cp "$work/level.json" "$work/with space/level 7.json"
cat >"$work/batch.txt" <<BATCH
# one scenario a line
--level 0 drag 0 11 state

--level-file "$work/with space/level 7.json" --level 7 state   # quoted: a path with spaces
--level-file "$2/tests/fixtures/levels/LevelData/LevelData 2.json" --level 2 drag 5 11
--level 2 --fly
--level 1 "drag
--seed 9 --level 0 drag 0 11 state
BATCH
"$sim" --batch "$work/batch.txt" --seed 9 >"$work/results" 2>"$work/err"
[ $? -eq 1 ] || fail "a batch with failed scenarios exits 1: $(cat "$work/err")"
python3 - "$work/results" "$work/seed1" <<'PY' || fail "batch results: $(head -c 600 "$work/results")"
import json, sys
r = [json.loads(line) for line in open(sys.argv[1])]
alone = [json.loads(line) for line in open(sys.argv[2])]
assert [x["line"] for x in r] == [2, 4, 5, 6, 7, 8], r
assert [x["status"] for x in r] == [0, 0, 1, 2, 2, 0], r
assert r[0]["outcome"] == "won" and r[0]["states"] == alone, "line 2 plays as the same run alone"
assert r[5]["states"] == alone, "the batch seed applies to every line"
assert r[1]["states"][0]["level"] == 7 and len(r[1]["states"][0]["slots"]) == 3
assert r[2]["outcome"] == "playing" and "drag 5: the board has 3 blocks" in r[2]["error"], r[2]
assert r[3]["error"].endswith("batch.txt:6: unknown option --fly in a batch line"), r[3]
assert "batch.txt:7: a quote is not closed" in r[4]["error"], r[4]
assert all("error" not in x for x in r if x["status"] == 0)
PY
expect_exit 2 "batch $work/none.txt: cannot be read" -- "$sim" --batch "$work/none.txt"
expect_exit 2 'not from arguments' -- "$sim" --batch "$work/batch.txt" state

# Bad options and commands: exit 2 before anything runs.
expect_exit 2 'unknown command "jump"' -- "$sim" --level 0 jump
expect_exit 2 'drag needs a block index' -- "$sim" --level 0 drag x 11
expect_exit 2 'drag 0 needs at least one height' -- "$sim" --level 0 drag 0 state
expect_exit 2 'wait: "soon" is not a number' -- "$sim" --level 0 wait soon
expect_exit 2 'wait needs SECONDS' -- "$sim" --level 0 wait
expect_exit 2 'unknown option --fly' -- "$sim" --fly
expect_exit 2 '--level needs a level number' -- "$sim" --level -1
# The refusals below name the numbers of a small board: the first level 2, kept with the board tests.
old2="$2/tests/fixtures/levels/LevelData/LevelData 2.json"
expect_exit 2 'level 999: no playable record' -- "$sim" --level 999 state
printf 'state\ndrag 0\n' >"$work/bad.txt"
expect_exit 2 "$work/bad.txt:2: drag 0 needs at least one height" -- "$sim" --level 0 --script "$work/bad.txt"
expect_exit 2 'not both' -- "$sim" --level 0 --script "$work/win.txt" state
expect_exit 2 "script $work/none.txt: cannot be read" -- "$sim" --script "$work/none.txt"
[ ! -s "$work/out" ] || fail "a refused run printed state"

# Moves that cannot be made: exit 1, after the states printed before them.
expect_exit 1 'drag 5: the board has 3 blocks (0 to 2)' -- "$sim" --level 2 --level-file "$old2" drag 5 11
expect_exit 1 'drag 0: height 12 is outside the board (10 to 11)' -- "$sim" --level 2 --level-file "$old2" drag 0 12
expect_exit 1 'drag 0: this tutorial level lets only block 1 move' -- "$sim" --level 1 drag 0 11
expect_exit 1 'drag 0: the level is won; no more moves' -- "$sim" --level 0 drag 0 11 state drag 0 10
grep -q '"outcome":"won"' "$work/out" || fail "the state before the refused move was not printed"

# Bad level files: the message names the file and the fault.
printf '{"rowDatas": [' >"$work/cut.json"
expect_exit 2 "level record $work/cut.json:" -- "$sim" --level-file "$work/cut.json" state
echo '{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 0}]}]}' >"$work/nohero.json"
expect_exit 2 "level record $work/nohero.json: " -- "$sim" --level-file "$work/nohero.json" state
grep -qF 'exactly one Player block' "$work/err" || fail "a record without hero: '$(cat "$work/err")'"
echo '{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 99}]}]}' >"$work/kind.json"
expect_exit 2 "rowDatas[0].slotDatas[0].characterType: 99 is outside 0..13" -- \
    "$sim" --level-file "$work/kind.json" state
expect_exit 2 "level record $work/missing.json: cannot be read" -- \
    "$sim" --level-file "$work/missing.json" state
# A number beyond a double, or an integer beyond what the field holds: refused, never an abort.
echo '{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 1e400}]}]}' >"$work/huge.json"
expect_exit 2 "level record $work/huge.json: not valid JSON: number overflow" -- \
    "$sim" --level-file "$work/huge.json" state
echo '{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "startYOffset": 2147483647}]}]}' >"$work/high.json"
expect_exit 2 "startYOffset: 2147483647 is outside -1000..1000" -- "$sim" --level-file "$work/high.json" state

# A save point that fails to write makes the run fail: a folder stands where the save file goes.
mkdir -p "$work/nosave/player_data.tvt"
expect_exit 1 "save point(s) failed to write" -- "$sim" --data-dir "$work/nosave" --level 0 drag 0 11 state
grep -q '"outcome":"won"' "$work/out" || fail "the won level's state was not printed before the failure"

[ "$failures" -eq 0 ] && echo "spire_sim: all checks passed"
exit "$failures"
