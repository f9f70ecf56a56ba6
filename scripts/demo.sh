#!/usr/bin/env bash
# The main job on the embedded defaults: a fresh data folder, the packaged release 1.0.2 of
# the sample game, a local resource server publishing its newer release 1.0.3 (signed),
# and the client run headless: it unpacks the package, checks against the server,
# downloads what changed and starts the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

OUT=out/demo
PUBLISH=build/release/tools/wl-publish
rm -rf "$OUT"
mkdir -p "$OUT/data" "$OUT/package" "$OUT/www/res" "$OUT/keys"

# A release: the bundles, the start-up scripts enciphered with the script key (the
# default one), and the signed version file listing them all.
release() { # source folder, output folder, version
    "$PUBLISH" "$1" "$2" --scripts samples/demo-scripts/lua --version "$3" \
        --sign "$OUT/keys/release.key"
}

echo "== wl-publish: a key pair, the packaged release 1.0.2 and the server's release 1.0.3"
PUBLIC_KEY=$("$PUBLISH" --genkey "$OUT/keys/release.key")
release samples/demo-game "$OUT/package/wanderlore" 1.0.2 >/dev/null
cp -r samples/demo-game "$OUT/next-source"
# Text assets are Base64 by the game's convention (Util.LoadTxt decodes them).
printf '欢迎回来，旅人：北方的桥已经修好。' | base64 -w0 \
    >"$OUT/next-source/texts/config/greeting.txt"
release "$OUT/next-source" "$OUT/www/res" 1.0.3

source scripts/lib/serve.sh
serve_folder "$OUT/www" "$OUT/www.log"

# The client takes the server's base URL enciphered with its URL key (the default one).
RES_URL=$("$PUBLISH" --encipher-url "http://127.0.0.1:$PORT/res/")

FRAMES="${WL_DEMO_FRAMES:-300}"
client() { # data folder, then wl-client arguments
    local data="$1"
    shift
    WL_NET_DAY_URL="http://127.0.0.1:$PORT/" WL_RES_URL="$RES_URL" \
        WL_RES_PUBLIC_KEY="$PUBLIC_KEY" WL_REACHABILITY="${WL_REACHABILITY:-lan}" \
        build/release/tools/wl-client --data "$data" --package "$OUT/package" \
        --frames "$FRAMES" --yes "$@"
}

# With a display the game opens a window; without one the demo draws off-screen and
# keeps pictures: the update panel while it unpacks (an early frame), the game's first
# screen after the update (the last frame) and the bag panel of the bridge run.
HEADLESS=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    HEADLESS=1
    VIEW=(--screenshot "$OUT/update-panel.png" --screenshot-frame "${WL_DEMO_PANEL_FRAME:-5}")
else
    VIEW=(--window)
fi

echo "== wl-client: first start on a fresh data folder ($OUT/data), server on 127.0.0.1:$PORT"
client "$OUT/data" "${VIEW[@]}" "$@"
echo "== the files the client fetched from the server"
grep -o '"GET [^ ]*' "$OUT/www.log" | sed 's/"GET /  /' || true

if [ "$HEADLESS" = 1 ]; then
    echo "== wl-client again on a fresh data folder: the first screen after the update"
    mkdir -p "$OUT/data-screen"
    client "$OUT/data-screen" --screenshot "$OUT/first-screen.png" \
        --screenshot-frame "$FRAMES" "$@" | grep 'written to' || true
    echo "== wl-client with no network: the update panel's tip"
    mkdir -p "$OUT/data-offline"
    WL_REACHABILITY=none build/release/tools/wl-client --data "$OUT/data-offline" \
        --package "$OUT/package" --frames 20 --screenshot "$OUT/no-network.png" \
        --screenshot-frame 15 "$@" | grep 'written to' || true
fi

# --- The script bridge (samples/bridge-demo): a start-up script opens a panel through
# Util.ShowUiPanel and clicks its button through the input source and the event system.
echo
if [ "$HEADLESS" = 1 ]; then
    bash samples/bridge-demo/run.sh --screenshot "$OUT/bag-panel.png" \
        --screenshot-frame "${WL_DEMO_FRAMES:-300}"
    echo
    echo "== screenshots"
    for shot in update-panel no-network first-screen bag-panel; do
        [ -f "$OUT/$shot.png" ] && echo "  $OUT/$shot.png"
    done
else
    bash samples/bridge-demo/run.sh
fi
