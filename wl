#!/usr/bin/env bash
# Developer entry point: ./wl deps | build | test | demo | dev | bench | fuzz | format
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"

JOBS="${WL_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/wl-ccache}"
# Paths relative to the checkout, so every clone and worktree shares one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

configure() { # dir build-type [extra cmake args]
    local dir="$1" type="$2"
    shift 2
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    fi
}

build_release() {
    configure build/release RelWithDebInfo
    cmake --build build/release -j "$JOBS"
}

build_asan() {
    configure build/asan Debug -DWL_SANITIZE=ON
    cmake --build build/asan -j "$JOBS"
}

run_ctest() { # dir
    (cd "$1" && ctest --output-on-failure -j "$JOBS" --timeout 600)
}

cmd="${1:-help}"
shift || true
case "$cmd" in
deps)
    bash scripts/deps.sh
    ;;
build)
    bash scripts/deps.sh
    build_release
    ;;
test)
    bash scripts/deps.sh
    bash scripts/format.sh --check
    build_release
    echo "== tests (release build)"
    run_ctest build/release
    build_asan
    echo "== tests (ASan+UBSan build)"
    # The leak checker's walk of dynamic TLS faults on the blocks Mesa's dlopen'd drivers
    # leave behind (a bogus range, seen in the GPU tests), so it is not tracked.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest build/asan
    ;;
demo)
    bash scripts/deps.sh
    build_release
    bash scripts/demo.sh "$@"
    ;;
dev)
    # A game from its source folder, reloaded as it changes (docs/dev-loop.md).
    if [ $# -lt 1 ]; then
        echo "usage: ./wl dev GAMEDIR [wl-client arguments]" >&2
        exit 2
    fi
    bash scripts/deps.sh
    build_release
    game="$1"
    shift
    exec build/release/tools/wl-client --dev "$game" "$@"
    ;;
fuzz)
    bash scripts/deps.sh
    bash scripts/fuzz.sh "$@"
    ;;
bench)
    bash scripts/deps.sh
    build_release
    bash scripts/bench.sh "$@"
    ;;
format)
    bash scripts/format.sh "$@"
    ;;
*)
    echo "usage: ./wl deps | build | test | demo | dev GAMEDIR | bench | fuzz | format [--check]" >&2
    exit 2
    ;;
esac
