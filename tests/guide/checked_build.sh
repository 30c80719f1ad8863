#!/bin/sh
# Builds the host code in a build directory of its own with AddressSanitizer and UBSan (g++) and runs every host test:
#   checked_build.sh SOURCE BUILD
# The fuzz targets have their own script, scripts/fuzz.
set -e
source=$1 build=$2
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
# The DOS programs, DOSBox, the terminal and these checked builds themselves are left to the normal run.
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure -LE 'slow|dosbox|terminal' -E '^dos_'
