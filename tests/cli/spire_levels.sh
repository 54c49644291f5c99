#!/usr/bin/env bash
# spire-levels from the outside: a good record checked and solved, and every kind of bad input refused
# with the exit status and a message that names the fault: usage faults (2), records and catalogues that
# cannot be used (1), and levels that fail a check (1, with the check named on the level's line).
# Usage: spire_levels.sh <bin dir> <source dir>
set -u
tool="$1/spire-levels"
source "$2/tests/support/cli_checks.sh"

# A small level a person wins in two moves (the first monsters chapter's opener): the hero stands high on
# the left, a weak monster low in the second column, empty blocks between.
cat >"$work/good.json" <<'JSON'
{"rowDatas": [
  {"slotDatas": [{"X": 2, "startYOffset": 2, "characterType": 7}]},
  {"slotDatas": [{"X": 1, "startYOffset": -1, "characterType": 0, "damage": 2}, {"X": 3, "characterType": 7}]},
  {"slotDatas": [{"X": 0, "characterType": 1, "damage": 5}, {"X": 4, "startYOffset": -2, "characterType": 0, "damage": -2}]}]}
JSON
"$tool" check "$work/good.json" --level 7 >"$work/out" 2>"$work/err" || fail "check of a good record: $(cat "$work/out" "$work/err")"
grep -qF "good.json: ok, winnable, minimum 2 moves" "$work/out" || fail "check of a good record said: $(cat "$work/out")"
"$tool" solve "$work/good.json" >"$work/out" 2>"$work/err" || fail "solve of a good record: $(cat "$work/err")"
[ "$(grep -c '^  drag ' "$work/out")" -eq 2 ] || fail "solve prints its two moves as spire-sim commands: $(cat "$work/out")"

# Usage faults: exit 2 and a message on standard error.
expect_exit 2 'unknown command "frobnicate"' -- "$tool" frobnicate
expect_exit 2 'unknown option --frob' -- "$tool" check --frob
expect_exit 2 '--level needs a value' -- "$tool" check "$work/good.json" --level
expect_exit 2 '--level needs a level number (0 or more)' -- "$tool" check "$work/good.json" --level -3
expect_exit 2 '--jobs needs a number of 1 or more' -- "$tool" check "$work/good.json" --jobs many
expect_exit 2 'solve needs one FILE' -- "$tool" solve
expect_exit 2 'render needs one FILE and -o PNG' -- "$tool" render "$work/good.json"
expect_exit 2 'sheet needs -o PNG' -- "$tool" sheet
expect_exit 2 'gen needs -o DIR' -- "$tool" gen
expect_exit 2 '--moves needs LO-HI' -- "$tool" gen --moves 4-2 -o "$work/gen"
expect_exit 2 'unknown kind "Dragon"' -- "$tool" gen --kinds Fruit,Dragon -o "$work/gen"
expect_exit 2 'no shipped level 999' -- "$tool" record 999
"$tool" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -qF "usage: spire-levels COMMAND" "$work/out" || fail "no command: usage and exit 2"

# Records and catalogues that cannot be used: exit 1, the file and the fault named.
expect_exit 1 "$work/missing.json: cannot be read" -- "$tool" check "$work/missing.json"
printf '{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1}, {"X": 1, "characterType": 14}]}]}' >"$work/kind.json"
expect_exit 1 'kind.json: rowDatas[0].slotDatas[1].characterType: 14 is outside 0..13' -- "$tool" solve "$work/kind.json"
printf '{"rowDatas": [' >"$work/cut.json"
expect_exit 1 'cut.json' -- "$tool" check "$work/cut.json"
printf '{"levels": 3}' >"$work/catalogue.json"
expect_exit 1 'catalogue.json: not a catalogue' -- "$tool" stats --catalogue "$work/catalogue.json"

# Levels that fail a check: exit 1, the level's line says FAULT and the check that failed.
# The hero is weaker than the only monster, whatever the player does.
cat >"$work/lost.json" <<'JSON'
{"rowDatas": [{"slotDatas": [{"X": 0, "characterType": 1, "damage": 2}]},
              {"slotDatas": [{"X": 1, "characterType": 0, "damage": 9}]}]}
JSON
"$tool" check "$work/lost.json" >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "check of an unwinnable record exits 1"
grep -qF "lost.json: FAULT, unwinnable" "$work/out" && grep -qF "not proven winnable" "$work/out" ||
    fail "check of an unwinnable record said: $(cat "$work/out")"
# Five columns whose rows step down under the first monster: a block stands over its occupant.
cat >"$work/covered.json" <<'JSON'
{"rowDatas": [
  {"slotDatas": [{"X": 2, "characterType": 1, "damage": 7}]},
  {"slotDatas": [{"X": 1, "startYOffset": 1, "characterType": 7}, {"X": 3, "characterType": 0, "damage": 2, "shield": 1}]},
  {"slotDatas": [{"X": 0, "startYOffset": -1, "characterType": 0, "damage": 10}, {"X": 4, "characterType": 0, "damage": 8}]}]}
JSON
"$tool" check "$work/covered.json" --level 8 >"$work/out" 2>"$work/err"
[ $? -eq 1 ] || fail "check of a board that hides an occupant exits 1"
grep -qF "does not fit 9:16: block 3: block 1 at" "$work/out" || fail "the hidden occupant is named: $(cat "$work/out")"

[ "$failures" -eq 0 ]
