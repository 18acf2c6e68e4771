#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each of them for
# SECONDS (default 60), all at once, one process each. Fails on any finding and
# prints the path of the input that caused it. The seeds in fuzz/corpus/ are
# copied into build-fuzz, which holds the growing corpus; the repository is never
# written. With TARVIK_FUZZ_OPTIONAL=1 a machine that cannot get clang and
# libFuzzer skips the run instead of failing.
set -euo pipefail

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz  # the binaryDir of the preset "fuzz"
targets=(fuzz_key_text fuzz_plugboard fuzz_machine)
jobs=$(nproc)
if ((jobs > 8)); then jobs=8; fi

# True when clang++ can link a libFuzzer program with the sanitizers.
fuzzer_works() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local probe
    probe=$(mktemp -d)
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) { return 0; }' >"$probe/probe.cpp"
    local ok=0
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 || ok=1
    rm -rf "$probe"
    return $ok
}

if ! fuzzer_works; then
    echo "clang or libFuzzer is missing; installing them"
    bash "$root/scripts/install_deps.sh" clang libclang-rt-14-dev || true
    if ! fuzzer_works; then
        if [ "${TARVIK_FUZZ_OPTIONAL:-0}" = 1 ]; then
            echo "clang with libFuzzer could not be installed: fuzzing skipped (TARVIK_FUZZ_OPTIONAL=1)"
            exit 0
        fi
        echo "clang with libFuzzer could not be installed (packages clang, libclang-rt-14-dev)" >&2
        exit 1
    fi
fi

cmake -S "$root" --preset fuzz >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

mkdir -p "$build/logs"
# One input that runs longer than this is a finding; a target still running at
# twice SECONDS plus twenty seconds is stopped and counts as failed.
input_timeout=20
hard_limit=$((seconds * 2 + 20))

pids=()
for t in "${targets[@]}"; do
    corpus=$build/corpus/$t
    artifacts=$build/artifacts/$t
    mkdir -p "$corpus"
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    cp "$root/fuzz/corpus/$t/"* "$corpus/"
    dict=()
    [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
    (
        cd "$artifacts"
        exec timeout --kill-after=10 "$hard_limit" "$build/fuzz/$t" \
            -max_total_time="$seconds" -timeout="$input_timeout" -rss_limit_mb=4096 \
            -print_final_stats=1 "${dict[@]}" -artifact_prefix="$artifacts/" "$corpus"
    ) >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    log=$build/logs/$t.log
    rc=0
    wait "${pids[$i]}" || rc=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    if [ "$rc" -eq 0 ]; then
        echo "$t: no finding, ${runs:-?} runs in ${took:-?} s (log $log)"
        continue
    fi
    failed=1
    if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
        echo "$t: did not finish within $hard_limit s (log $log)" >&2
    else
        echo "$t: FINDING (exit $rc), after ${runs:-?} runs (log $log)" >&2
    fi
    grep -E '^(broken property|==[0-9]+==ERROR|SUMMARY)' "$log" >&2 || true
    found=0
    for input in "$build/artifacts/$t/"*; do
        [ -e "$input" ] || continue
        echo "  crash input: $input" >&2
        found=1
    done
    [ "$found" -eq 1 ] || tail -n 20 "$log" >&2
done
exit "$failed"
