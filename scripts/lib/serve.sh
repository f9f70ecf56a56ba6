# Sourced by the demos: serves a folder over HTTP on a free port of 127.0.0.1 until the
# sourcing script exits. Sets PORT.
serve_folder() { # folder, log file
    PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$1" >"$2" 2>&1 &
    local server=$!
    trap "kill $server 2>/dev/null || true" EXIT
    for _ in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:$PORT/" && return 0
        sleep 0.1
    done
    echo "the local web server did not start; see $2" >&2
    return 1
}
