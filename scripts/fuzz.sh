#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (see fuzz/README.md): each one first replays every input
# of its committed corpus, then fuzzes for the given seconds; the targets run side by side. Fails
# when any target finds a crash, a leak, a timeout or an allocation over the limit, and names the
# input that did it.
#
#     scripts/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail

build=$(cd "$1" && pwd)  # absolute: the targets that open files work in directories of their own
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/fuzz-runs"

# The largest input worth trying for each reader: a few whole records of a full slot for the
# sprite files (with the write-back's five steering bytes in front), a little more than the file
# each of the others is.
declare -A max_len=([sprite_file]=20000 [palette_file]=1024 [options_file]=64
                    [memory_image]=4096 [startup_icons]=2048 [write_back]=20005
                    [png_import]=8192 [gif_import]=8192 [palette_text]=4096 [layout_note]=512
                    [palette_format]=4096 [export_import]=20001 [recovery_copy]=20000)
targets=(sprite_file palette_file options_file memory_image startup_icons write_back
         png_import gif_import palette_text layout_note palette_format export_import
         recovery_copy)

# No reader needs more than 1 MB at once (libFuzzer's smallest malloc limit): a size taken from
# a file's header without a check asks for far more. The quarantine of freed memory is kept
# small so that the RSS limit measures the readers, not the sanitizer.
limits=(-timeout=10 -rss_limit_mb=256 -malloc_limit_mb=1)
export ASAN_OPTIONS=quarantine_size_mb=64:detect_leaks=1
# The targets write their files in a directory of their own under TMPDIR, which libFuzzer's exit
# leaves behind, so TMPDIR is one for this run, removed at its end. The write-back flushes each
# file it writes to disk: a file system in memory spares the disk those flushes.
scratch_parent=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_parent=/dev/shm; fi
TMPDIR=$(mktemp -d "$scratch_parent/pixmint-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
    local target=$1 binary="$build/fuzz/fuzz_$1" seeds="$root/fuzz/corpus/$1"
    local log="$out/$target.log" corpus="$out/corpus/$target"
    mkdir -p "$corpus" "$out/artifacts"
    local inputs=("$seeds"/*)
    if ! "$binary" "${limits[@]}" "${inputs[@]}" >"$log" 2>&1; then
        echo "replay failed" >>"$log"
        return 1
    fi
    "$binary" "${limits[@]}" -max_len="${max_len[$target]}" -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/$target-" \
        "$corpus" "$seeds" >>"$log" 2>&1
}

rm -rf "$out/artifacts"
mkdir -p "$out"
declare -A pids
for target in "${targets[@]}"; do
    run_target "$target" &
    pids[$target]=$!
done

failed=()
printf '%-14s %12s %8s  %s\n' target executions seconds result
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then result=ok; else result=FAILED; failed+=("$target"); fi
    log="$out/$target.log"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    printf '%-14s %12s %8s  %s\n' "$target" "${executions:--}" "${elapsed:--}" "$result"
done

[ ${#failed[@]} -eq 0 ] && exit 0
for target in "${failed[@]}"; do
    echo "--- $target: $out/$target.log"
    grep -E 'ERROR|SUMMARY|invariant broken|Test unit written|replay failed|Running:' \
        "$out/$target.log" | tail -12
done
echo "A new failing input is in $out/artifacts/: commit it under fuzz/corpus/<target>/ as a" \
    "regression case, and fix what it shows with a unit test." >&2
exit 1
