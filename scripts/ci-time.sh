#!/usr/bin/env bash
# What a fresh two-core CI machine would take: a clean build of a clone of HEAD in a temporary folder with
# ccache off, pinned to two cores, then the tests. Prints wall and CPU time per phase. Arguments go to the
# configure step (scripts/ci-time.sh -DMORVIK_UNITY_BATCH_SIZE=16 measures another batch size).
# CI_TIME_CORES picks the two cores (default 0,1) when others are busy; CI_TIME_LOG names a file that keeps the
# build's job log (ninja's .ninja_log) for ranking the jobs afterwards.
set -euo pipefail
top=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/src"
cd "$work/src"
export CCACHE_DISABLE=1 QT_QPA_PLATFORM=offscreen
pin=(taskset -c "${CI_TIME_CORES:-0,1}")

declare -A wall
phase() { # phase <name> <command...>
    local name=$1; shift
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f "%U %S" -o "$work/cpu" "$@" >"$work/$name.log" 2>&1 || { tail -n 30 "$work/$name.log"; exit 1; }
    end=$(date +%s.%N)
    read -r user sys <"$work/cpu"
    wall[$name]=$(echo "$end - $start" | bc)
    printf '%-10s wall %7.1f s   cpu %7.1f s\n' "$name" "$(echo "$end - $start" | bc)" "$(echo "$user + $sys" | bc)"
}

# As `make test` on CI: the benchmark and screenshot programs are compiled too.
phase configure "${pin[@]}" cmake --preset ci -DMORVIK_BUILD_BENCHMARKS=ON "$@"
phase build "${pin[@]}" cmake --build --preset ci --parallel 2 --target all screenshots
if [[ -n ${CI_TIME_LOG:-} ]]; then cp build/.ninja_log "$CI_TIME_LOG"; fi
phase test "${pin[@]}" ctest --preset ci --parallel 2

# Five times the code: the compiling and linking of sources and the tests grow with it; the precompiled headers
# and the resource files (fonts, master data: generated and compiled) stay as they are. Each is weighed by its
# jobs' time in the build's log, where a job with several outputs has a line per output and counts once.
read -r fixed sources < <(awk -F'\t' 'NR > 1 && !seen[$1 FS $2 FS $5]++ {
        d = ($2 - $1) / 1000
        if ($4 ~ /\.[gp]ch$|qrc_[^\/]*\.(cpp|o)$/) fixed += d
        else sources += d
    } END { printf "%.1f %.1f\n", fixed, sources }' build/.ninja_log)
five=$(echo "(${wall[build]} * ($fixed + 5 * $sources) / ($fixed + $sources) + 5 * ${wall[test]}) / 60" | bc -l)
printf 'build jobs: fixed %.0f s (precompiled headers, resources), sources %.0f s\n' "$fixed" "$sources"
printf 'five times the code: about %.0f min (build and tests)\n' "$five"
