#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted as .clang-format says, with the one clang-format
# version the project installs (another version formats some lines differently).
# Usage: check-format.sh [source root]; names each unformatted file and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null || { echo "format check: $format is not installed" >&2; exit 1; }

# clang-format names each unformatted file in a "file:line:col: error: ..." line of its dry run.
report=$(find app platform host tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -n 64 -P "$(nproc)" "$format" --dry-run -Werror 2>&1 >/dev/null || true)
unformatted=$(sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: .*/\1/p' <<<"$report" | sort -u)
if [ -n "$unformatted" ]; then
    echo "format check: these files differ from .clang-format (run: $format -i FILE):" >&2
    sed 's/^/    /' <<<"$unformatted" >&2
    exit 1
fi
if [ -n "$report" ]; then # clang-format failed otherwise (an unreadable file, a bad .clang-format)
    echo "format check: $report" >&2
    exit 1
fi
