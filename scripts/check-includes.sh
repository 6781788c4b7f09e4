#!/usr/bin/env bash
# Holds the direction of the includes between the code's parts:
# - platform/ includes no framework/, game/ or app/ header; framework/ no
#   game/ or app/ header; game/ no framework/ or app/ header;
# - inside game/, a folder includes only its own headers and those of the
#   folders below it, in this order (lowest first):
#       common  player  combat  buildings  progression
#   A lower folder that must call up declares an interface the upper class
#   implements (game/common/provider.h).
# An include listed in `known` below is allowed to go up; the list is empty,
# and an entry on it needs a reason beside it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

order=(common player combat buildings progression)
known=''

declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

failed=0
fail() {
    echo "check-includes: $1" >&2
    failed=1
}

# file:line:#include "part/..." for every project include.
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ $rest =~ \#include\ \"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    from=${file%%/*}
    to=${target%%/*}
    case "$from:$to" in
    platform:framework | platform:game | platform:app | framework:game | framework:app | game:framework | game:app)
        fail "$file:$line includes $target: $from/ may not include $to/"
        continue
        ;;
    esac
    [ "$from" = game ] && [ "$to" = game ] || continue
    fromdir=${file#game/}
    fromdir=${fromdir%%/*}
    todir=${target#game/}
    todir=${todir%%/*}
    [ "$fromdir" = "$todir" ] && continue
    rf=${rank[$fromdir]:--1}
    rt=${rank[$todir]:--1}
    if [ "$rf" -lt 0 ] || [ "$rt" -lt 0 ]; then
        fail "$file:$line includes $target: game/$fromdir or game/$todir has no place in the order (${order[*]})"
    elif [ "$rt" -gt "$rf" ] && [[ $known != *$'\n'"$file $target"$'\n'* ]]; then
        fail "$file:$line includes $target: game/$todir is above game/$fromdir (order: ${order[*]})"
    fi
done < <(grep -rnE '^\s*#\s*include "(platform|framework|game|app)/' platform framework game app \
    --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):([0-9]+):\s*/\1:\2:/')

# A listed include that is gone is taken off the list.
while read -r file target; do
    [ -n "$file" ] || continue
    grep -q "#include \"$target\"" "$file" 2>/dev/null ||
        fail "$file no longer includes $target: take it off the list in scripts/check-includes.sh"
done <<<"$known"

exit "$failed"
