#!/usr/bin/env bash
# Builds the reader fuzzer with clang and libFuzzer, replays the corpus and the test
# fixtures, then fuzzes for SECONDS (default 60). New findings land in fuzz/findings/.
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

echo "Replaying the corpus and fixtures"
"$fuzzer" -runs=0 "$top/fuzz/corpus/reader" "$top/tests/data" 2>&1 | tail -n 2

echo "Fuzzing for $seconds seconds"
"$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$top/fuzz/findings/" -dict="$top/fuzz/reader.dict" \
  "$work" "$top/fuzz/corpus/reader" 2>&1 | grep -E "^(#[0-9]+ +DONE|Done|==|SUMMARY)|ERROR|stat::" || true
