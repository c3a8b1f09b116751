#!/usr/bin/env bash
# What a fresh two-core CI machine would take: a clean build of a clone of HEAD in a temporary folder with
# ccache off, pinned to two cores, then the tests. Prints wall and CPU time per phase.
set -euo pipefail
top=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$top" "$work/src"
cd "$work/src"
export CCACHE_DISABLE=1 QT_QPA_PLATFORM=offscreen
pin=(taskset -c 0,1)

phase() { # phase <name> <command...>
    local name=$1; shift
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f "%U %S" -o "$work/cpu" "$@" >"$work/$name.log" 2>&1 || { tail -n 30 "$work/$name.log"; exit 1; }
    end=$(date +%s.%N)
    read -r user sys <"$work/cpu"
    printf '%-10s wall %7.1f s   cpu %7.1f s\n' "$name" "$(echo "$end - $start" | bc)" "$(echo "$user + $sys" | bc)"
}

phase configure "${pin[@]}" cmake --preset ci -DMORVIK_BUILD_BENCHMARKS=OFF
phase build "${pin[@]}" cmake --build --preset ci --parallel 2
phase test "${pin[@]}" ctest --preset ci --parallel 2
