#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer, replays its corpus and the test fixtures,
# then fuzzes for SECONDS (default 60).
#   fuzz/run.sh [SECONDS] [TARGET]      TARGET: reader (default), the name before _fuzzer
# Its corpus is fuzz/corpus/TARGET, its dictionary fuzz/TARGET.dict when there is one.
# Findings land in fuzz/findings/ and make the script fail; keep each as a regression
# input in the target's corpus. ZEM_WERROR=ON turns warnings into errors.
set -euo pipefail
seconds="${1:-60}"
target="${2:-reader}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/fuzz"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEM_WERROR="${ZEM_WERROR:-OFF}" \
  -DCMAKE_CXX_COMPILER=clang++ -DZEM_FUZZ=ON -DZEM_BUILD_GUI=OFF -DZEM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzzer" >/dev/null
fuzzer="$build/fuzz/${target}_fuzzer"

corpus="$top/fuzz/corpus/$target"
work="$top/fuzz/corpus-work/$target"
mkdir -p "$corpus" "$work" "$top/fuzz/findings"
dict=()
[ -f "$top/fuzz/$target.dict" ] && dict=(-dict="$top/fuzz/$target.dict")
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

run() {
  if ! "$fuzzer" "$@" >"$log" 2>&1; then
    grep -E "ERROR|SUMMARY|check failed|Test unit written" "$log" || tail -n 20 "$log"
    echo "fuzz $target: FAILED"
    exit 1
  fi
  grep -E "^(#[0-9]+ +DONE|Done )" "$log" || true
}

echo "Replaying the $target corpus and fixtures"
run -runs=0 "$corpus" "$top/tests/data"
echo "Fuzzing $target for $seconds seconds"
run -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$top/fuzz/findings/" "${dict[@]}" "$work" "$corpus"
echo "fuzz $target: clean"
