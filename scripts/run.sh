#!/usr/bin/env bash
# Installs the dependencies, builds Praxelio in Release and starts it.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
"$racine/scripts/install-deps.sh"
cmake -S "$racine" -B "$racine/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPRAXELIO_TESTS=OFF -DPRAXELIO_BENCH=ON
cmake --build "$racine/build-release" --target praxelio praxelio-bench
exec "$racine/build-release/src/praxelio" "$@"
