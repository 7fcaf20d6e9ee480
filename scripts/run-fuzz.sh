#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address + undefined sanitizers) into
# build-fuzz/ and runs each for a bounded time, one job at a time. Fails on the
# first crash, hang, leak or sanitizer report; the input that caused it is left
# in build-fuzz/artifacts/.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_TARGETS  targets to run (default: all five)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"fuzz_model_file fuzz_node_file fuzz_base_files fuzz_command_line fuzz_mef_import"}

cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# Seeds: the target's own corpus, plus the examples for the XML readers.
seeds_of() {
  case $1 in
    fuzz_model_file) echo "fuzz/corpus/model examples tests/robustness/fixtures fuzz/corpus/node" ;;
    fuzz_node_file) echo "fuzz/corpus/node fuzz/corpus/model tests/robustness/fixtures" ;;
    fuzz_base_files) echo "fuzz/corpus/base fuzz/corpus/model" ;;
    fuzz_command_line) echo "fuzz/corpus/command_line" ;;
    fuzz_mef_import) echo "fuzz/corpus/mef" ;;
  esac
}
dict_of() {
  case $1 in
    fuzz_command_line) echo "fuzz/command_line.dict" ;;
    *) echo "fuzz/xml.dict" ;;
  esac
}

mkdir -p "$build/artifacts"
summary=()
for t in $targets; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  for s in $(seeds_of "$t"); do
    find "$s" -maxdepth 1 -type f -exec cp -n {} "$corpus"/ \;
  done
  log=$build/$t.log
  echo "== $t: ${seconds}s"
  status=0
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/$t" "$corpus" -dict="$(dict_of "$t")" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=("$t: ${runs:-?} executions, exit status $status")
  if [ "$status" -ne 0 ]; then
    tail -60 "$log"
    echo "FAILED: $t found a problem; see $log and $build/artifacts/" >&2
    printf '%s\n' "${summary[@]}"
    exit 1
  fi
done
printf '%s\n' "${summary[@]}"
