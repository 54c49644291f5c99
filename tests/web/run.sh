#!/usr/bin/env bash
# Runs the browser test against build-web/: serves it on the loopback address and drives headless
# chromium through it with tests/web/play.js. The test's node packages are installed by scripts/build-web
# into the web cache; the desktop build's save tool reads the save the page stored.
# Usage: tests/web/run.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/../.."
port=${1:-8017}
cache=${SPIRE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/spire-web}
modules=$cache/node-$(sha1sum tests/web/package-lock.json | cut -c1-12)/node_modules
[ -d "$modules/puppeteer-core" ] || { echo "web test: no puppeteer-core in $modules: run scripts/build-web" >&2; exit 1; }
[ -x build/bin/spire-save ] || { echo "web test: no build/bin/spire-save: run scripts/build" >&2; exit 1; }
out=$(mktemp -d)
python3 web/serve.py build-web --port "$port" --quiet >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 50); do
  grep -q "serving" "$out/serve.log" && break
  kill -0 "$server" 2>/dev/null || { cat "$out/serve.log" >&2; exit 1; }
  sleep 0.1
done
shots=${SPIRE_WEB_SHOTS:-$out}
mkdir -p "$shots"
NODE_PATH=$modules node tests/web/play.js "http://127.0.0.1:$port/" build/bin/spire-save "$shots" ||
  { [ "$shots" != "$out" ] || { shots=$out.kept; cp -r "$out" "$shots"; }
    echo "web test: the screenshots and the stored save are in $shots" >&2; exit 1; }
