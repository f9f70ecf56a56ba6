#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a short while
# (WL_FUZZ_SECONDS, 20 by default), starting from the bundles wl-publish makes of the
# test fixtures. A crash leaves its input in build/fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds="${WL_FUZZ_SECONDS:-20}"
build=build/fuzz
# The warnings of every other build, as errors; set each time, so that a build folder
# configured before keeps no other choice in its cache.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWL_FUZZ=ON -DWL_WERROR=ON >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j "${WL_JOBS:-$(nproc)}" --target "${targets[@]}" wl-publish

corpus="$build/corpus"
mkdir -p "$corpus/bundle" "$corpus/template" "$build/artifacts"
"$build/tools/wl-publish" tests/fixtures/bundles "$corpus/published" >/dev/null 2>&1
# One bundle of the kinds the fixtures lack, so the JSON asset readers are reached too.
kinds="$corpus/kinds-src/misc/kinds"
mkdir -p "$kinds"
echo '{"shader": "UI/Default", "floats": {"_P": 1}, "colors": {"_C": [1, 0, 0]}, "keywords": ["K"]}' >"$kinds/Glow.mat"
echo '{"shaders": ["UI/Default"]}' >"$kinds/Warm.shadervariants"
echo '// s' >"$kinds/Outline.shader"
"$build/tools/wl-publish" "$corpus/kinds-src" "$corpus/published" >/dev/null
cp "$corpus"/published/* "$corpus/bundle/"
find tests/fixtures/bundles -name '*.prefab' -exec cp {} "$corpus/template/" \;
# The archives are the bundles; a version file in both forms the target reads (its first
# byte picks the form); a name index of the kind wl-publish writes.
mkdir -p "$corpus/archive" "$corpus/versfile" "$corpus/nameindex"
cp "$corpus"/published/*.bundle "$corpus/archive/"
"$build/tools/wl-publish" --index "$corpus/published" --version 1.0.3 >/dev/null
version="$corpus/published/7d5dd47dfca6e0b46d6531ae128a06c9.txt"
{ printf '0'; cat "$version"; } >"$corpus/versfile/text"
{ printf '1'; base64 -d "$version"; } >"$corpus/versfile/json"
echo '{"common": ["star", "moon"], "extra": ["sun", "star"]}' >"$corpus/nameindex/index"
# Column texts as configuration tables hold them: numbers, arrays, edges of the types.
mkdir -p "$corpus/sqlutil"
i=0
for seed in '42' ' -12 ' '+5' '3||4' '1.5|x|-2' '2147483648' '1e300' '0.1' 'a|b' '' '255|256'; do
    printf '%s' "$seed" >"$corpus/sqlutil/seed$i"
    i=$((i + 1))
done
# Received frames: a script command, the sample message at (1, 2), a message of no known
# type, and a frame shorter than its header.
mkdir -p "$corpus/net_frame"
printf '\x01\x00\x00\x00\x03\x00\x00\x00\x07\x00\x00\x00hello' >"$corpus/net_frame/command"
printf '\x00\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x0a\x03Ada\x10\x07' >"$corpus/net_frame/person"
printf '\x00\x00\x00\x00\x09\x00\x00\x00\x09\x00\x00\x00\x01' >"$corpus/net_frame/unknown"
printf '\x01\x00\x00' >"$corpus/net_frame/short"

status=0
for name in "${targets[@]}"; do
    target="${name%_fuzz}"
    mkdir -p "$corpus/$target"
    echo "== ${target}_fuzz for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" \
        -max_len=65536 -artifact_prefix="$build/artifacts/" "$corpus/$target" 2>"$build/${target}_fuzz.log"; then
        tail -40 "$build/${target}_fuzz.log" >&2
        status=1
    else
        tail -1 "$build/${target}_fuzz.log"
    fi
done
exit $status
