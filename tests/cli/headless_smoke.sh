#!/usr/bin/env bash
# The spire executable from the outside: options, headless runs with scripts and screenshots, a creative
# run with a broken level file, script faults that name their line, a malformed ad unit id, a missing Chinese font, and a short windowed run on the dummy video driver.
# Usage: headless_smoke.sh <bin dir> <source dir>
set -uo pipefail
bin="$1"
spire="$bin/spire"
source "$2/tests/support/cli_checks.sh"

# expect STATUS TEXT -- command...: runs it, checks the exit status and that TEXT is in its output.
expect() {
    local want="$1" text="$2"
    shift 3
    local out status
    out=$("$@" 2>&1)
    status=$?
    [ "$status" = "$want" ] || fail "$* exited $status, expected $want: $out"
    [ -z "$text" ] || grep -qF -- "$text" <<<"$out" || fail "$* did not say '$text': $out"
}

data="$work/data"
expect 0 "--headless" -- "$spire" --help
expect 0 "spire " -- "$spire" --version
expect 2 "unknown option '--fly'" -- "$spire" --fly
expect 2 "--screen needs WIDTHxHEIGHT" -- "$spire" --screen 1080 --headless --frames 1
expect 2 "--frames needs a whole number" -- "$spire" --frames 0
expect 1 "--headless needs --script FILE or --frames N" -- "$spire" --headless --data-dir "$data"
expect 0 "" -- "$spire" --headless --frames 3 --data-dir "$data" --seed 7

# The makers' tools: a level file needs them, and a broken one is reported on the board and in the log.
expect 0 "--level-file FILE" -- "$spire" --help
expect 2 "--level-file needs --creative" -- "$spire" --level-file "$work/edit.json" --headless --frames 1
printf '{"rowDatas": [' >"$work/edit.json"
cat >"$work/creative.txt" <<'EOF'
wait 3
tap-node FightButton
wait 2
expect-scene 2
expect-node LevelFileMessage
quit
EOF
expect 0 "" -- "$spire" --headless --creative --level-file "$work/edit.json" --script "$work/creative.txt" \
    --data-dir "$work/creative"
grep -qF "$work/edit.json" "$work/creative/spire.log" || fail "the broken level file is not named in the log"

# The calendar: --now sets the day the home screen counts from; a date that does not exist is refused.
expect 0 "--now YYYY-MM-DDTHH:MM" -- "$spire" --help
expect 2 "--now needs a local date and time" -- "$spire" --now 2026-02-30T10:00 --headless --frames 1
expect 2 "--now needs a local date and time" -- "$spire" --now "2026-03-01 10:00" --headless --frames 1
expect 0 "" -- "$spire" --headless --frames 150 --data-dir "$work/calendar" --now 2026-03-01T23:59
python3 - "$work/calendar/prefs.json" <<'PY' || fail "--now did not set the day of the first home visit"
import datetime, json, sys
prefs = json.load(open(sys.argv[1]))
first = prefs.get("firstDay")
first = first.get("value", first) if isinstance(first, dict) else first
assert str(first) == str((datetime.date(2026, 3, 1) - datetime.date(2022, 1, 1)).days), prefs
PY
[ -f "$data/spire.log" ] || fail "no log in the data directory"

# The data directory: --data-dir, else SPIRE_DATA_DIR, else ~/.local/share/spire; made when missing.
SPIRE_DATA_DIR="$work/env/nested" expect 0 "" -- "$spire" --headless --frames 1
[ -f "$work/env/nested/spire.log" ] || fail "SPIRE_DATA_DIR was not used"
SPIRE_DATA_DIR="$work/env/ignored" expect 0 "" -- "$spire" --headless --frames 1 --data-dir "$work/given"
[ -f "$work/given/spire.log" ] && [ ! -e "$work/env/ignored" ] || fail "--data-dir did not win over SPIRE_DATA_DIR"
env -u SPIRE_DATA_DIR -u XDG_DATA_HOME HOME="$work/home" "$spire" --headless --frames 1 >/dev/null 2>&1 ||
    fail "a run with only HOME set failed"
[ -f "$work/home/.local/share/spire/spire.log" ] || fail "the default data directory is not ~/.local/share/spire"

printf 'wait 0.1\ntapp 10 10\n' >"$work/bad.txt"
expect 1 "bad.txt:2: unknown command 'tapp'" -- "$spire" --headless --script "$work/bad.txt" --data-dir "$data"
printf 'wait 0.1\nexpect-scene 7\n' >"$work/check.txt"
expect 1 "check.txt:2: expected scene 7" -- "$spire" --headless --script "$work/check.txt" --data-dir "$data"
printf 'tap-node No Such Node\n' >"$work/node.txt"
expect 1 "node.txt:1: no active node named 'No Such Node'" -- "$spire" --headless --script "$work/node.txt" --data-dir "$data"
expect 1 "missing.txt" -- "$spire" --headless --script "$work/missing.txt" --data-dir "$data"

# A screenshot of a 1080 x 2340 phone: the PNG has the render size and shows more than one colour.
printf 'wait 0.5\ntap 540 1170\nwait 0.2\nscreenshot %s\nquit\n' "$work/shots/frame.png" >"$work/shot.txt"
expect 0 "" -- "$spire" --headless --screen 1080x2340 --script "$work/shot.txt" --data-dir "$data"
if [ -f "$work/shots/frame.png" ]; then
    python3 - "$work/shots/frame.png" <<'PY' || fail "screenshot is not a 1080 x 2340 picture with content"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat, w, h = 8, b"", 0, 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and ctype == 6, "8-bit RGBA expected"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
assert (w, h) == (1080, 2340), (w, h)
# A blank frame filters to a handful of distinct rows (the first, then "same as above" over and over);
# anything drawn on it makes many rows differ.
raw, stride = zlib.decompress(idat), w * 4 + 1
rows = {raw[y * stride:(y + 1) * stride] for y in range(h)}
assert len(rows) >= 20, f"only {len(rows)} distinct rows: a blank frame"
PY
else
    fail "no screenshot written"
fi

# An ad unit id of the wrong form: a clear error naming the setting, advertisements stay off (the debug
# key's request grants nothing) and the game plays on.
printf '{"ads": {"rewarded_unit_id": "NOT-A-UNIT"}}\n' >"$work/bad-sdk.json"
printf 'wait 3\nkey f9\nwait 7\nexpect-scene 1\nquit\n' >"$work/ad.txt"
expect 0 "ads.rewarded_unit_id" -- "$spire" --headless --sdk-config "$work/bad-sdk.json" --script "$work/ad.txt" \
    --data-dir "$work/data-ads"
grep -q "advertisements are off" "$work/data-ads/spire.log" || fail "no error about the ad unit id in the log"
! grep -q "reward granted" "$work/data-ads/spire.log" || fail "a reward was granted with a malformed unit id"

# The settings switches hold across restarts: music switched off in one run reads off in the next, so the
# same tap there switches it back on. (The panel opens only after the first level.)
settings="$work/data-settings"
mkdir -p "$settings"
echo '{"currentLevelId": 3}' | "$bin/spire-save" write "$settings/player_data.tvt" || fail "spire-save write"
printf 'wait 3\ntap-node SettingsButton\nwait 0.3\nexpect-node SettingsPanel\ntap-node MusicToggle\nwait 0.2\nquit\n' \
    >"$work/music.txt"
for want in 1 0; do
    expect 0 "" -- "$spire" --headless --script "$work/music.txt" --data-dir "$settings"
    grep -q "\"music\": $want" "$settings/prefs.json" || fail "music should be stored as $want: $(cat "$settings/prefs.json")"
done

# No Chinese font: a clear message naming the package, before anything runs.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc</cachedir></fontconfig>\n' "$work" >"$work/fonts.conf"
FONTCONFIG_FILE="$work/fonts.conf" expect 1 "fonts-wqy-microhei" -- "$spire" --headless --frames 1 --data-dir "$data"

# The window and its loop, on SDL's dummy video driver.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy expect 0 "" -- "$spire" --frames 5 --screen 720x1280 --data-dir "$data"

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
