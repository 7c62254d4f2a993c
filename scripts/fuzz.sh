#!/usr/bin/env bash
# Builds the import fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs each
# for the given number of seconds (default 60), starting from the import test files.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
secondes="${1:-60}"
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped" >&2
  exit 0
fi
dossier="$racine/build-fuzz"
cmake -S "$racine" -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DPRAXELIO_FUZZ=ON -DPRAXELIO_TESTS=OFF -DPRAXELIO_BENCH=OFF >/dev/null
cmake --build "$dossier" --target fuzz_csv fuzz_utf16 fuzz_xlsx fuzz_ods fuzz_dates_montants
graines="$racine/tests/donnees/import"
for cible in fuzz_csv fuzz_utf16 fuzz_xlsx fuzz_ods fuzz_dates_montants; do
  corpus="$dossier/corpus/$cible"
  mkdir -p "$corpus"
  case "$cible" in
    fuzz_csv) for f in "$graines"/*/entree.csv; do cp -f "$f" "$corpus/$(basename "$(dirname "$f")").csv"; done ;;
    # The first byte picks the byte order; the rest is the text after the byte-order mark.
    fuzz_utf16) for f in "$graines"/*/entree.csv; do
        { printf '\000'; tail -c +3 "$f"; } >"$corpus/$(basename "$(dirname "$f")").txt"; done ;;
    fuzz_ods) for f in "$graines"/*/entree.ods; do cp -f "$f" "$corpus/$(basename "$(dirname "$f")").ods"; done ;;
    fuzz_xlsx) for f in "$graines"/*/entree.xlsx; do cp -f "$f" "$corpus/$(basename "$(dirname "$f")").xlsx"; done ;;
    fuzz_dates_montants) printf '03/04/2025' >"$corpus/date"; printf '1 200,50 €|1h30|2025-04-03T10:00:00' >"$corpus/ligne" ;;
  esac
  echo "== $cible for ${secondes}s"
  "$dossier/fuzz/$cible" -max_total_time="$secondes" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
done
