#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitizers/ and runs the
# whole test suite there: any memory error, leak or undefined behaviour fails its test.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
"$racine/scripts/install-deps.sh"
cmake -S "$racine" -B "$racine/build-sanitizers" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DPRAXELIO_SANITIZERS=ON -DPRAXELIO_TESTS=ON -DPRAXELIO_BENCH=OFF
cmake --build "$racine/build-sanitizers"
cd "$racine/build-sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$racine/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 1800 "$@"
