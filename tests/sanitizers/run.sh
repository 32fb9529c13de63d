#!/usr/bin/env bash
# Sanitizer runs, each bounded in time:
# - every unit test under ThreadSanitizer (gcc, build dir build-tsan), with
#   the suppressions of tests/sanitizers/tsan.supp (only the prebuilt,
#   uninstrumented test HTTP server library); the concurrency tests of the
#   chunk cache and textbook audio run three times over;
# - the libFuzzer target over the zorvik-bank request handler with
#   AddressSanitizer and UBSan (clang, build dir build-fuzz), for
#   FUZZ_SECONDS (default 40) from the seeds in tests/fuzz/seeds;
# - the libFuzzer targets over the other readers of outside input (the JSON
#   readers, the byte-range parser, the external-URL normaliser, the strict
#   Base64 decoder), in the same build, for READER_FUZZ_SECONDS (default 20)
#   each from the seeds in tests/fuzz/seeds-<name>.
# Each build compiles only what its run needs. Ends with the line
# "N passed, N failed" (one count per run) and exits non-zero on a failure.
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT="$PWD"
JOBS="${JOBS:-$(nproc)}"
FUZZ_SECONDS="${FUZZ_SECONDS:-40}"
READER_FUZZ_SECONDS="${READER_FUZZ_SECONDS:-20}"
# Both builds optimise lightly and keep line tables only: they compile in
# about 60 % of the time, and reports still name files and lines.
QUICK_OPT="-O1 -g1 -DNDEBUG"
passed=0
failed=0
outcome() {
  if [ "$1" -eq 0 ]; then passed=$((passed + 1)); echo "-- $2: passed"
  else failed=$((failed + 1)); echo "-- $2: FAILED"; fi
}

echo "== ThreadSanitizer: every unit test"
(
  set -e
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$QUICK_OPT" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$QUICK_OPT" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
  units=()
  for dir in tests/unit/*/; do units+=("unit_$(basename "$dir")"); done
  cmake --build build-tsan -j"$JOBS" --target "${units[@]}" >/dev/null
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$ROOT/tests/sanitizers/tsan.supp"
  # The binaries run side by side (as ctest runs them), each into its own
  # log, printed in order once all have ended.
  logs="$(mktemp -d /tmp/zorvik-tsan.XXXXXX)"
  trap 'rm -rf "$logs"' EXIT
  pids=()
  for unit in "${units[@]}"; do
    "./build-tsan/$unit" --gtest_brief=1 >"$logs/$unit" 2>&1 &
    pids+=($!)
  done
  ./build-tsan/unit_bank \
    --gtest_filter='PackSpan.ManyReadersLoadEachChunkOnce:TextbookAudioTest.TenParallelRangeRequestsCauseOneDownload' \
    --gtest_repeat=3 --gtest_brief=1 >"$logs/repeated" 2>&1 &
  pids+=($!)
  failures=0
  for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
  for unit in "${units[@]}" repeated; do
    echo "-- $unit"
    cat "$logs/$unit"
  done
  [ "$failures" -eq 0 ]
)
outcome $? "tsan"

echo "== libFuzzer: zorvik-bank request handler for ${FUZZ_SECONDS}s"
(
  set -e
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$QUICK_OPT" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$QUICK_OPT" \
    -DZORVIK_FUZZ=ON -DZORVIK_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target fuzz_bank_request >/dev/null
  corpus="$(mktemp -d /tmp/zorvik-fuzz-corpus.XXXXXX)"
  trap 'rm -rf "$corpus"' EXIT
  cd build-fuzz
  ./fuzz_bank_request -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    -dict="$ROOT/tests/fuzz/bank_request.dict" -print_final_stats=1 \
    "$corpus" "$ROOT/tests/fuzz/seeds" 2>&1 | tail -n 25
)
outcome $? "fuzz"

for name in json_readers byte_range external_url strict_base64; do
  case "$name" in
    json_readers) seeds=json ;;
    byte_range) seeds=range ;;
    external_url) seeds=url ;;
    strict_base64) seeds=base64 ;;
  esac
  echo "== libFuzzer: ${name} for ${READER_FUZZ_SECONDS}s"
  (
    set -e
    cmake --build build-fuzz -j"$JOBS" --target "fuzz_${name}" >/dev/null
    corpus="$(mktemp -d /tmp/zorvik-fuzz-corpus.XXXXXX)"
    trap 'rm -rf "$corpus"' EXIT
    cd build-fuzz
    "./fuzz_${name}" -max_total_time="$READER_FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 "$corpus" "$ROOT/tests/fuzz/seeds-${seeds}" 2>&1 | tail -n 25
  )
  outcome $? "fuzz ${name}"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
