#!/usr/bin/env bash
# Builds the reader fuzzer with clang and libFuzzer, replays the corpus and the test
# fixtures, then fuzzes for SECONDS (default 60). Findings land in fuzz/findings/ and
# make the script fail; keep each as a regression input in fuzz/corpus/reader/.
set -euo pipefail
seconds="${1:-60}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/fuzz"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZEM_FUZZ=ON -DZEM_BUILD_GUI=OFF -DZEM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target reader_fuzzer >/dev/null
fuzzer="$build/fuzz/reader_fuzzer"

work="$top/fuzz/corpus-work"
mkdir -p "$work" "$top/fuzz/findings"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

run() {
  if ! "$fuzzer" "$@" >"$log" 2>&1; then
    grep -E "ERROR|SUMMARY|check failed|Test unit written" "$log" || tail -n 20 "$log"
    echo "fuzz: FAILED"
    exit 1
  fi
  grep -E "^(#[0-9]+ +DONE|Done )" "$log" || true
}

echo "Replaying the corpus and fixtures"
run -runs=0 "$top/fuzz/corpus/reader" "$top/tests/data"
echo "Fuzzing for $seconds seconds"
run -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$top/fuzz/findings/" -dict="$top/fuzz/reader.dict" "$work" "$top/fuzz/corpus/reader"
echo "fuzz: clean"
