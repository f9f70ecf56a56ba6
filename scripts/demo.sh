#!/usr/bin/env bash
# The main job on the embedded defaults: a fresh data folder, a local web server for the
# network day, and the client run headless with its boot stages shown.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

OUT=out/demo
rm -rf "$OUT"
mkdir -p "$OUT/data" "$OUT/package" "$OUT/www"

# Any web server's Date header gives the network day; a local one keeps the demo offline.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$OUT/www" >"$OUT/www.log" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break
    sleep 0.1
done

echo "== wl-client: first start on a fresh data folder ($OUT/data)"
WL_NET_DAY_URL="http://127.0.0.1:$PORT/" \
    build/release/tools/wl-client --data "$OUT/data" --package "$OUT/package" \
    --frames "${WL_DEMO_FRAMES:-45}" --log debug "$@"
