#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS seconds (default 60), starting from its committed
# seed corpus under fuzz/corpus/<target>/. New inputs go to build/fuzz/corpus/<target>/, crash
# inputs to build/fuzz/artifacts/; the committed corpus is only read. Prints the executions of
# each target and fails when any target found a crash.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
bin=build/fuzz/fuzz
work=build/fuzz/corpus
artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"

# The database file and the photos need longer inputs than libFuzzer's default of 4096 bytes.
max_len_of() {
    case "$1" in
        database_open) echo 16384 ;;
        photo_decode) echo 8192 ;;
        *) echo 4096 ;;
    esac
}

failed=0
total=0
for seeds in fuzz/corpus/*/; do
    target=$(basename "$seeds")
    mkdir -p "$work/$target"
    log="build/fuzz/$target.log"
    # The temporary files of the database target go to the system's temp folder.
    "$bin/fuzz_$target" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target-" "$work/$target" "$seeds" >"$log" 2>&1
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    total=$((total + ${runs:-0}))
    if [ $status -ne 0 ]; then
        failed=1
        echo "fuzz_$target: FAILED after ${runs:-0} executions (see $log and $artifacts/)"
        grep -m5 -E 'ERROR|property failed|runtime error' "$log" || true
    else
        echo "fuzz_$target: ${runs:-0} executions in ${seconds} s, no findings"
    fi
done
echo "all targets: $total executions"
exit $failed
