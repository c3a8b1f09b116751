#!/usr/bin/env bash
# The layer check refuses each kind of upward or cyclic include and each feature dependency that its
# morvik_app_feature line does not declare or declares without an include, and accepts a tree that points
# down only through declared dependencies.
set -uo pipefail
check="$1/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
declare() { # writes the fake tree's app/CMakeLists.txt with one morvik_app_feature line per argument
    {
        echo 'function(morvik_app_feature name)'
        echo 'endfunction()'
        local feature
        for feature in "$@"; do echo "morvik_app_feature($feature)"; done
    } >"$work/tree/app/CMakeLists.txt"
}
tree() { # a fresh tree with one well-layered file per layer, plus the given "file:include" pairs
    rm -rf "$work/tree" && mkdir -p "$work/tree/app"
    declare a "b USES a"
    local file
    for file in app/main/main.cpp:app/shell/shell.h app/shell/shell.h:app/features/a/a.h \
        app/features/a/a.h:app/core/core.h app/features/b/b.h:app/features/a/a.h \
        app/core/core.h:morvik/platform/api.h platform/include/morvik/platform/api.h:QtCore/QString "$@"; do
        mkdir -p "$work/tree/$(dirname "${file%%:*}")"
        echo "#include \"${file#*:}\"" >>"$work/tree/${file%%:*}"
    done
}
expect() { # expect <passes|fails> <case name> [a text the check's report must hold]
    if bash "$check" "$work/tree" >"$work/out" 2>&1; then outcome=passes; else outcome=fails; fi
    if [ "$outcome" != "$1" ]; then
        echo "FAIL: $2: the check $outcome, expected it $1"; cat "$work/out"; failures=$((failures + 1))
    elif [ -n "${3:-}" ] && ! grep -qF -- "$3" "$work/out"; then
        echo "FAIL: $2: the report lacks \"$3\""; cat "$work/out"; failures=$((failures + 1))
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
tree app/features/c/c.cpp:app/features/a/a.h app/features/c/d.cpp:app/features/b/b.h; declare a "b USES a" "c USES a b"
expect passes "a feature includes each feature its USES lists"
tree app/features/c/c.cpp:app/features/a/a.h app/features/c/d.cpp:app/features/b/b.h; declare a "b USES a" "c USES b"
expect fails "a feature includes one its USES does not list" "does not list in USES"
tree app/features/c/c.cpp:app/features/a/a.h
expect fails "a feature without a morvik_app_feature line includes another" "does not list in USES"
tree app/features/c/c.cpp:app/core/core.h; declare a "b USES a" "c USES a"
expect fails "a USES that nothing of the feature includes" "nothing of it includes"
tree; declare a "b USES a c" c
expect fails "a USES beside included ones that nothing includes" "nothing of it includes"
tree; declare a b
expect fails "a feature line without the USES its includes need" "does not list in USES"

# A feature spelling out another feature's collection: refused without USES, accepted with it.
names_header() { # names_header <feature> <collection>: the feature's names header naming the collection
    mkdir -p "$work/tree/app/features/$1/data"
    echo "inline const QString items = QStringLiteral(\"$2\");" >"$work/tree/app/features/$1/data/$1_collections.h"
}
tree app/features/c/c.cpp:app/core/core.h; declare a "b USES a" c; names_header a a_items
echo 'auto items = db.collection(QStringLiteral("a_items"));' >>"$work/tree/app/features/c/c.cpp"
expect fails "a feature spells out a collection of a feature its USES does not list" "which its USES does not list"
tree app/features/c/c.cpp:app/features/a/a.h; declare a "b USES a" "c USES a"; names_header a a_items
echo 'auto items = db.collection(QStringLiteral("a_items"));' >>"$work/tree/app/features/c/c.cpp"
expect passes "a feature spells out a collection of a feature it uses"
tree; names_header a a_items
echo 'auto items = db.collection(QStringLiteral("a_items"));' >>"$work/tree/app/features/a/a.h"
expect passes "a feature spells out its own collection"

exit $((failures > 0))
