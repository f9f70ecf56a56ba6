#!/usr/bin/env bash
# The script bridge on screen: the client boots against a local server that publishes the
# bag panel and the game's scripts; a start-up script opens the panel through
# Util.ShowUiPanel and clicks the panel's button through the event system; the
# controller prints what it got.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

OUT=out/bridge-demo
PUBLISH=build/release/tools/wl-publish
rm -rf "$OUT"
mkdir -p "$OUT/data" "$OUT/package" "$OUT/www/res" "$OUT/keys"

# The same release packaged and on the server, scripts enciphered into it by wl-publish.
PUBLIC_KEY=$("$PUBLISH" --genkey "$OUT/keys/release.key")
"$PUBLISH" samples/bridge-demo/res "$OUT/package/wanderlore" --scripts samples/bridge-demo/lua \
    --version 1.0.3 >/dev/null
"$PUBLISH" samples/bridge-demo/res "$OUT/www/res" --scripts samples/bridge-demo/lua \
    --version 1.0.3 --sign "$OUT/keys/release.key" | tail -1

source scripts/lib/serve.sh
serve_folder "$OUT/www" "$OUT/www.log"
RES_URL=$("$PUBLISH" --encipher-url "http://127.0.0.1:$PORT/res/")

echo "== wl-client: a start-up script opens the bag panel and clicks its button"
WL_NET_DAY_URL="http://127.0.0.1:$PORT/" WL_RES_URL="$RES_URL" WL_RES_PUBLIC_KEY="$PUBLIC_KEY" \
    WL_REACHABILITY="${WL_REACHABILITY:-lan}" \
    build/release/tools/wl-client --data "$OUT/data" --package "$OUT/package" --yes \
    --frames "${WL_DEMO_FRAMES:-300}" "$@" 2>&1 | tee "$OUT/client.log" |
    grep -E 'opened|clicked|error|wl-client' || true
