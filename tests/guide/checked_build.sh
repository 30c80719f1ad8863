#!/bin/sh
# Builds the guide code in a build directory of its own with run-time checks, then runs it:
#   checked_build.sh sanitize SOURCE BUILD          every host test under AddressSanitizer and UBSan (g++)
#   checked_build.sh fuzz SOURCE BUILD SECONDS      the reader's libFuzzer target (clang++) for SECONDS seconds,
#                                                   seeded with guides that ngbuild makes from fuzz/seeds/*.txt
set -e
mode=$1 source=$2 build=$3
case "$mode" in
sanitize)
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON >/dev/null
    cmake --build "$build" -j "$(nproc)"
    # The DOS programs, DOSBox, the terminal and these checked builds themselves are left to the normal run.
    ctest --test-dir "$build" -j "$(nproc)" --output-on-failure -LE 'slow|dosbox|terminal' -E '^dos_'
    ;;
fuzz)
    seconds=$4
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DQUORVA_SANITIZE=ON \
        -DQUORVA_FUZZ=ON >/dev/null
    cmake --build "$build" --target reader_fuzz ngbuild
    seeds="$build/reader-seeds" corpus="$build/reader-corpus"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus"
    for s in "$source"/tests/guide/fuzz/seeds/*.txt; do
        "$build/programs/ngbuild/ngbuild" "$s" "$seeds/$(basename "$s" .txt).ng"
    done
    "$build/tests/guide/reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/" "$corpus" "$seeds"
    ;;
*)
    echo "usage: $0 sanitize SOURCE BUILD | fuzz SOURCE BUILD SECONDS" >&2
    exit 2
    ;;
esac
