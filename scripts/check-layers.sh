#!/usr/bin/env bash
# Fails when a program folder includes a folder above it. The order is the one
# written in docs/architecture.md (its "Order:" line, lowest first); tests/,
# bench/ and tools/ may include anything. Usage: check-layers.sh [tree]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
doc="$root/docs/architecture.md"
[ -f "$doc" ] || { echo "check-layers: no $doc" >&2; exit 2; }
order=$(grep -m1 '^Order:' "$doc" | grep -o '`[a-z_]*`' | tr -d '`' || true)
[ -n "$order" ] || { echo "check-layers: no Order: line in $doc" >&2; exit 2; }
files=()
for f in $order; do
  [ -d "$root/$f" ] && while IFS= read -r -d '' p; do files+=("$p"); done \
    < <(find "$root/$f" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ ${#files[@]} -gt 0 ] || exit 0
# One pass over the include lines of every file.
awk -v order="$order" -v root="$root/" '
  BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i; bad = 0 }
  /^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\// {
    rel = FILENAME; if (index(rel, root) == 1) rel = substr(rel, length(root) + 1)
    split(rel, parts, "/"); from = parts[1]
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
    split(header, hp, "/"); to = hp[1]
    if (!(to in rank) || rank[to] <= rank[from]) next
    printf "%s:%d: %s includes %s, which stands above it\n", rel, FNR, from, header > "/dev/stderr"
    bad = 1
  }
  END { exit bad }' "${files[@]}"
