#!/usr/bin/env bash
# spire-save: dump of a formatter-written file, write + dump round trip, and refusals with their messages.
# Usage: save_tool.sh <bin dir> <source dir>
set -u
tool="$1/spire-save"
fixtures="$2/tests/fixtures/save"
source "$2/tests/support/cli_checks.sh"

# Dump of a file the formatter wrote.
"$tool" dump "$fixtures/varied.tvt" >"$work/varied.json" || fail "dump of varied.tvt failed"
cat >"$work/expected.json" <<'JSON'
{
  "coin": 2147483647,
  "currentLevelId": 119,
  "currentSkin": 3,
  "wall": -1,
  "chair": 2,
  "wallHanging": -2147483648,
  "statue": 65536,
  "boughtSkins": [
    0,
    3,
    7,
    1,
    2
  ],
  "boughtWalls": [
    1
  ],
  "boughtChairs": [],
  "boughtWallHangings": [
    -4,
    2147483647,
    -2147483648,
    9
  ],
  "boughtStatues": [
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    1000000
  ]
}
JSON
diff -u "$work/expected.json" "$work/varied.json" >&2 || fail "dump of varied.tvt differs"

# Writing that dump back gives the formatter's bytes; a partial record takes first-start values.
"$tool" write "$work/copy.tvt" <"$work/varied.json" || fail "write failed"
cmp -s "$fixtures/varied.tvt" "$work/copy.tvt" || fail "write of the dump differs from varied.tvt"
echo '{"coin": 500, "boughtChairs": [3, 1]}' | "$tool" write "$work/partial.tvt" || fail "partial write failed"
"$tool" dump "$work/partial.tvt" | tr -d ' \n' >"$work/partial.json"
[ "$(cat "$work/partial.json")" = '{"coin":500,"currentLevelId":0,"currentSkin":0,"wall":0,"chair":0,"wallHanging":0,"statue":0,"boughtSkins":[],"boughtWalls":[],"boughtChairs":[3,1],"boughtWallHangings":[],"boughtStatues":[]}' ] ||
    fail "partial record dumped as $(cat "$work/partial.json")"
echo '{}' | "$tool" write "$work/fresh.tvt" && cmp -s "$fixtures/fresh.tvt" "$work/fresh.tvt" || fail "empty record differs from fresh.tvt"

# Help and usage.
"$tool" --help | grep -q "usage: spire-save dump FILE" || fail "--help"
expect_exit 2 "usage:" -- "$tool"
expect_exit 2 "usage:" -- "$tool" load "$work/copy.tvt"

# Faulty files: the message names the file and the fault.
head -c 1399 "$fixtures/varied.tvt" >"$work/cut.tvt"
expect_exit 1 "$work/cut.tvt: at byte 1399: the file ends inside" -- "$tool" dump "$work/cut.tvt"
printf 'not a save' >"$work/text.tvt"
expect_exit 1 "$work/text.tvt: at byte 0: not a save stream" -- "$tool" dump "$work/text.tvt"
expect_exit 1 "$work/missing.tvt: cannot open" -- "$tool" dump "$work/missing.tvt"
expect_exit 1 "$work: not a regular file" -- "$tool" dump "$work"

# Faulty JSON: nothing is written.
bad_json=(
    'not json|invalid JSON'
    '[1, 2]|expected a JSON object'
    '{"coins": 5}|unknown member "coins"'
    '{"coin": 2147483648}|member "coin" must be a 32-bit integer, not 2147483648'
    '{"coin": -2147483649}|must be a 32-bit integer'
    '{"coin": 1.5}|must be a 32-bit integer, not 1.5'
    '{"coin": "5"}|must be a 32-bit integer'
    '{"coin": true}|must be a 32-bit integer'
    '{"boughtSkins": 3}|member "boughtSkins" must be a list of 32-bit integers'
    '{"boughtSkins": [1, "2"]}|item 1 of "boughtSkins" must be a 32-bit integer'
    '{"boughtSkins": [1, [2]]}|item 1 of "boughtSkins"'
    '{"coin": 1, "coin": 2}|member "coin" is given twice'
)
for case in "${bad_json[@]}"; do
    json="${case%%|*}"
    message="${case#*|}"
    echo "$json" | expect_exit 1 "$message" -- "$tool" write "$work/bad.tvt"
    [ ! -e "$work/bad.tvt" ] || fail "a refused record was written ($json)"
done
expect_exit 1 "record for $work/bad.tvt" -- "$tool" write "$work/bad.tvt" </dev/null

# A failed write names the file and leaves the old one in place.
mkdir "$work/dir.tvt"
echo '{}' | expect_exit 1 "$work/dir.tvt: rename failed" -- "$tool" write "$work/dir.tvt"
[ -d "$work/dir.tvt" ] || fail "the folder in the way was replaced"

[ "$failures" -eq 0 ] && echo "save_tool: all checks passed"
exit "$failures"
