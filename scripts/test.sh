#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
"$racine/scripts/install-deps.sh"
cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPRAXELIO_TESTS=ON -DPRAXELIO_BENCH=ON
cmake --build "$racine/build"
cd "$racine/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
# The import readers under libFuzzer for a short while (skipped without clang).
"$racine/scripts/fuzz.sh" "${PRAXELIO_FUZZ_SECONDES:-10}"
