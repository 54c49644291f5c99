#!/usr/bin/env bash
# End to end, headless: boot through the start-up overlay to the home screen, tap the fight button, reach
# the game scene, tap the home button, and come back home. Each stop is captured, and the captures are
# checked for the colours that only that screen shows (not a blank or half-faded frame).
# Usage: boot_home_game.sh <bin dir> <source dir>
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
quit
SCRIPT

"$bin/spire" --headless --screen 1080x1920 --seed 7 --data-dir "$work/data" --script "$work/run.txt"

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

sky, green, orange, banner = (143, 204, 242), (92, 194, 58), (245, 154, 46), (200, 64, 58)
home = [("sky background", 40, 960), ("sky background", 1040, 1300), ("fight button", 370, 1545),
        ("title banner", 420, 460)]
home = [(n, x, y, c) for (n, x, y), c in zip(home, [sky, sky, green, banner])]
check("home", home)
check("home-again", home)
# The game scene's look beyond its home button belongs to the board; it must no longer be the home screen.
check("game", [("home button", 60, 110, orange), ("home button", 190, 110, orange)],
      absent=[("home sky", 40, 960, sky), ("fight button", 370, 1545, green)])
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("boot, home, game and home again look as expected")
PY
