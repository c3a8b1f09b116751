#!/usr/bin/env bash
# The layer check refuses each kind of upward or cyclic include, and accepts a tree that points down only.
set -uo pipefail
check="$1/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
tree() { # a fresh tree with one well-layered file per layer, plus the given "file:include" pairs
    rm -rf "$work/tree" && mkdir -p "$work/tree"
    local file
    for file in app/main/main.cpp:app/shell/shell.h app/shell/shell.h:app/features/a/a.h \
        app/features/a/a.h:app/core/core.h app/features/b/b.h:app/features/a/a.h \
        app/core/core.h:morvik/platform/api.h platform/include/morvik/platform/api.h:QtCore/QString "$@"; do
        mkdir -p "$work/tree/$(dirname "${file%%:*}")"
        echo "#include \"${file#*:}\"" >>"$work/tree/${file%%:*}"
    done
}
expect() { # expect <passes|fails> <case name>
    if bash "$check" "$work/tree" >"$work/out" 2>&1; then outcome=passes; else outcome=fails; fi
    if [ "$outcome" != "$1" ]; then
        echo "FAIL: $2: the check $outcome, expected it $1"; cat "$work/out"; failures=$((failures + 1))
    else
        echo "ok: $2"
    fi
}

tree; expect passes "includes that point down"
tree app/core/x.cpp:app/features/a/a.h; expect fails "core includes a feature"
tree app/core/x.cpp:app/shell/shell.h; expect fails "core includes the shell"
tree app/core/x.h:app/main/main.h; expect fails "core includes main"
tree app/features/a/x.cpp:app/shell/shell.h; expect fails "a feature includes the shell"
tree app/features/b/x.cpp:app/main/main.h; expect fails "a feature includes main"
tree app/shell/x.cpp:app/main/main.h; expect fails "the shell includes main"
tree platform/src/x.cpp:app/core/core.h; expect fails "the platform includes the application"
tree app/features/a/x.cpp:app/features/b/b.h; expect fails "two features include each other"
tree app/features/a/x.cpp:app/features/c/c.h app/features/c/c.h:app/features/b/b.h
expect fails "three features in a cycle"

exit $((failures > 0))
