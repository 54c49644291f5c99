#!/usr/bin/env bash
# End to end, headless: boot through the start-up overlay to the home screen, tap the fight button, reach
# the game scene, tap the home button, and come back home. Each stop is captured, and the captures are
# checked for the colours that only that screen shows (not a blank or half-faded frame). At the end the
# rewarded-ad debug key asks for an advertisement; the event files must have filled as the game was
# played, and the deployment keys must never appear whole in the log.
# Usage: boot_home_game.sh <bin dir> <source dir>
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sdk_key="Zq7-Kx_3Lm9Pw2Rt5Vy8Bc1Df4Gh6Jk0Np3Qs7Uw9Xz2Ae5Ci8Eg1Hj4Ll7Mo0Pr3Su6Vx9Ya2Cb5Fe8Hh1Kab"
dev_key="DevKeyForTheEndToEndRun42"
mkdir -p "$work/data"
cat > "$work/data/sdk.json" <<JSON
{"ads": {"sdk_key": "$sdk_key", "load_latency_seconds": 0.5, "countdown_seconds": 3},
 "attribution": {"dev_key": "$dev_key"}}
JSON

cat > "$work/run.txt" <<SCRIPT
# the overlay clears about 2.75 s after launch
wait 3
expect-scene 1
expect-node FightButton
expect-node SettingsButton
expect-node LevelText
screenshot $work/home.png
tap-node FightButton
# white in 0.5 s, load, white out over 0.4 .. 0.9 s after the load
wait 1.6
expect-scene 2
expect-node HomeButton
screenshot $work/game.png
tap-node HomeButton
wait 3
expect-scene 1
screenshot $work/home-again.png
key f9
wait 4
quit
SCRIPT

"$bin/spire" --headless --screen 1080x1920 --seed 7 --data-dir "$work/data" --script "$work/run.txt" \
    2>"$work/stderr.txt"

failed=0
has() { grep -qF -- "$2" "$1" || { echo "FAIL: $1 has no '$2'"; failed=1; }; }
lacks() { ! grep -qF -- "$2" "$1" || { echo "FAIL: $1 shows '$2'"; failed=1; }; }
has "$work/data/spire.log" "reward granted"
has "$work/data/analytics.jsonl" '"name":"app_open"'
has "$work/data/analytics.jsonl" '"name":"ad_impression"'
has "$work/data/attribution.jsonl" '"name":"af_rewarded_ad_completed"'
for f in "$work/data/spire.log" "$work/stderr.txt" "$work/data/attribution.jsonl"; do
    lacks "$f" "$sdk_key"
    lacks "$f" "$dev_key"
done
[ "$failed" = 0 ] || exit 1

python3 - "$work" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat, width = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"{path}: unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])

def near(got, want, tolerance=24):
    return all(abs(g - w) <= tolerance for g, w in zip(got, want))

failures = []
def check(shot, points, absent=()):
    width, height, pixel = read_png(f"{sys.argv[1]}/{shot}.png")
    if (width, height) != (1080, 1920):
        failures.append(f"{shot}: size {width}x{height}, expected 1080x1920")
        return
    colours = {pixel(x, y) for x in range(0, width, 40) for y in range(0, height, 40)}
    if len(colours) < 4:
        failures.append(f"{shot}: nearly a single colour ({len(colours)} colours): a blank frame")
    for name, x, y, want in points:
        got = pixel(x, y)
        if not near(got, want):
            failures.append(f"{shot}: {name} at ({x},{y}) is {got}, expected about {want}")
    for name, x, y, unwanted in absent:
        got = pixel(x, y)
        if near(got, unwanted):
            failures.append(f"{shot}: {name} at ({x},{y}) is {got}: still the previous screen")

wall, floor = (204, 191, 165), (185, 139, 90)
green, orange, banner = (92, 194, 58), (245, 154, 46), (200, 64, 58)
home = [("room wall", 40, 960), ("room floor", 1040, 1900), ("fight button", 370, 1545),
        ("title banner", 420, 460)]
home = [(n, x, y, c) for (n, x, y), c in zip(home, [wall, floor, green, banner])]
check("home", home)
check("home-again", home)
# The game scene's look beyond its home button belongs to the board; it must no longer be the home screen.
check("game", [("home button", 60, 110, orange), ("home button", 190, 110, orange)],
      absent=[("home wall", 40, 960, wall), ("fight button", 370, 1545, green)])
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("boot, home, game and home again look as expected")
PY
