#!/usr/bin/env bash
# Checks that every include of the application points down the layers:
#   app/main -> app/shell -> app/features/<name> -> app/core -> platform interfaces.
# app/core includes nothing of features, the shell or main; a feature includes nothing of the shell or main;
# features include each other only without a cycle, and a feature includes exactly the features that its
# `morvik_app_feature(<name> USES ...)` line in app/CMakeLists.txt lists (one line per feature); platform
# includes nothing of app/.
# Usage: check-layers.sh [source root]; prints each offending line and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

failed=0
report() {
    echo "layer check: $1" >&2
    sed 's/^/    /' >&2
    failed=1
}

includes() { # the include lines of the sources under $1 whose target matches $2
    [ -d "$1" ] || return 0
    grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$2" "$1" || true
}

hits=$(includes app/core 'app/(features|shell|main)/')
[ -z "$hits" ] || report "app/core includes a higher layer" <<<"$hits"
hits=$(includes app/features 'app/(shell|main)/')
[ -z "$hits" ] || report "a feature includes the shell or main" <<<"$hits"
hits=$(includes app/shell 'app/main/')
[ -z "$hits" ] || report "the shell includes main" <<<"$hits"
hits=$(includes platform 'app/')
[ -z "$hits" ] || report "the platform layer includes the application" <<<"$hits"

# Feature dependencies as "user used" pairs; tsort reports a cycle among them.
edges=$(includes app/features 'app/features/' |
    sed -nE 's#^app/features/([a-z0-9_]+)/[^:]*:[0-9]+:.*"app/features/([a-z0-9_]+)/.*#\1 \2#p' |
    awk '$1 != $2' | sort -u)
if [ -n "$edges" ]; then
    if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
        report "features include each other in a cycle" <<<"$loop"
    fi
fi

# The declared dependencies as "user used" pairs, from the one-line morvik_app_feature calls.
declared=$([ -f app/CMakeLists.txt ] && sed -nE 's/^[[:space:]]*morvik_app_feature\(([a-z0-9_]+)(.*)\)[[:space:]]*$/\1\2/p' \
    app/CMakeLists.txt | awk '$2 == "USES" { for (i = 3; i <= NF; i++) print $1, $i }' | sort -u)
hits=$(comm -23 <(echo "$edges" | sed '/^$/d') <(echo "$declared" | sed '/^$/d'))
[ -z "$hits" ] || report "a feature includes a feature its morvik_app_feature line does not list in USES" <<<"$hits"
hits=$(comm -13 <(echo "$edges" | sed '/^$/d') <(echo "$declared" | sed '/^$/d'))
[ -z "$hits" ] || report "a morvik_app_feature line lists in USES a feature that nothing of it includes" <<<"$hits"

# A feature names another feature's collection through the owner's names header, whose include its USES must
# declare; a collection spelt out as text ("...collection(QStringLiteral(\"library_books\"))") in a feature that
# does not use its owner is refused too.
for header in app/features/*/data/*_collections.h; do
    [ -f "$header" ] || continue
    owner=$(echo "$header" | sed -E 's#^app/features/([a-z0-9_]+)/.*#\1#')
    for name in $(sed -nE 's/^inline const QString [A-Za-z0-9_]+ = QStringLiteral\("([^"]+)"\);.*/\1/p' "$header"); do
        hits=$(grep -rnE --include='*.h' --include='*.cpp' \
            "collection\((QStringLiteral\()?\"$name[\"/]" app/features 2>/dev/null |
            grep -v "^app/features/$owner/" || true)
        [ -n "$hits" ] || continue
        while IFS= read -r hit; do
            user=$(echo "$hit" | sed -E 's#^app/features/([a-z0-9_]+)/.*#\1#')
            if ! grep -qx "$user $owner" <<<"$declared"; then
                report "a feature names a collection of $owner, which its USES does not list" <<<"$hit"
            fi
        done <<<"$hits"
    done
done

exit $failed
