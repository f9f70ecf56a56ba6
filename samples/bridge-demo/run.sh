#!/usr/bin/env bash
# The script bridge on screen: the client boots against a local server that publishes the
# bag panel, its start-up script opens the panel through Util.ShowUiPanel and clicks the
# panel's button through the event system; the controller prints what it got.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

OUT=out/bridge-demo
PUBLISH=build/release/tools/wl-publish
rm -rf "$OUT"
mkdir -p "$OUT/data" "$OUT/package" "$OUT/www/res" "$OUT/keys"

PUBLIC_KEY=$("$PUBLISH" --genkey "$OUT/keys/release.key")
"$PUBLISH" samples/bridge-demo/res "$OUT/package/wanderlore" --version 1.0.3 >/dev/null
"$PUBLISH" samples/bridge-demo/res "$OUT/www/res" --version 1.0.3 --sign "$OUT/keys/release.key" |
    tail -1

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$OUT/www" >"$OUT/www.log" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break
    sleep 0.1
done

URL_KEY_HEX=$(printf 'wpeFin@.' | od -An -tx1 | tr -d ' \n')
RES_URL=$(printf 'http://127.0.0.1:%s/res/' "$PORT" |
    openssl enc -des-cbc -K "$URL_KEY_HEX" -iv "$URL_KEY_HEX" -provider legacy -provider default |
    od -An -tx1 | tr -d ' \n')

# A first run installs the published tree (a first run starts from a clean tree); the
# game's scripts go in after it, as an update would have brought them.
run_client() {
    WL_NET_DAY_URL="http://127.0.0.1:$PORT/" WL_RES_URL="$RES_URL" WL_RES_PUBLIC_KEY="$PUBLIC_KEY" \
        WL_REACHABILITY="${WL_REACHABILITY:-lan}" \
        build/release/tools/wl-client --data "$OUT/data" --package "$OUT/package" --yes "$@"
}
echo "== wl-client: installing the bag panel from the server"
run_client --frames 30 >"$OUT/install.log" 2>&1 || true

# Script files are the hexadecimal DES-CBC cipher text of the script, keyed (and IV'd)
# with the default script key.
LUA_KEY_HEX=$(printf 'wpesox@.' | od -An -tx1 | tr -d ' \n')
(cd samples/bridge-demo/lua && find . -name '*.lua') | while read -r f; do
    mkdir -p "$OUT/data/wanderlore/lua/$(dirname "$f")"
    openssl enc -des-cbc -K "$LUA_KEY_HEX" -iv "$LUA_KEY_HEX" -provider legacy -provider default \
        <"samples/bridge-demo/lua/$f" | od -An -tx1 | tr -d ' \n' >"$OUT/data/wanderlore/lua/$f"
done


echo "== wl-client: a start-up script opens the bag panel and clicks its button"
run_client --frames "${WL_DEMO_FRAMES:-60}" "$@" 2>&1 | tee "$OUT/client.log" | grep -E 'opened|clicked|error|wl-client' || true
