#!/usr/bin/env bash
# Installs the dependencies, builds Praxelio in Release and makes the Debian package
# build-package/praxelio_<version>_<arch>.deb (install it with: sudo apt-get install ./praxelio_*.deb).
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
"$racine/scripts/install-deps.sh"
cmake -S "$racine" -B "$racine/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPRAXELIO_TESTS=OFF -DPRAXELIO_BENCH=OFF
cmake --build "$racine/build-package" --target praxelio
cd "$racine/build-package"
cpack -G DEB
ls -1 "$racine"/build-package/praxelio_*.deb
