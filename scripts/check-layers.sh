#!/usr/bin/env bash
# Fails when a program folder includes a folder above it. The order is the one
# written in docs/architecture.md (its "Order:" line, lowest first); tests/,
# bench/ and tools/ may include anything. An upward include still listed in
# docs/layer-debt.txt ("file header" per line) is reported but not failed:
# that list only ever shrinks. Usage: check-layers.sh [tree]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
doc="$root/docs/architecture.md"
[ -f "$doc" ] || { echo "check-layers: no $doc" >&2; exit 2; }
order=$(grep -m1 '^Order:' "$doc" | grep -o '`[a-z_]*`' | tr -d '`' || true)
[ -n "$order" ] || { echo "check-layers: no Order: line in $doc" >&2; exit 2; }
debt="$root/docs/layer-debt.txt"
[ -f "$debt" ] || debt=/dev/null
files=()
for f in $order; do
  [ -d "$root/$f" ] && while IFS= read -r -d '' p; do files+=("$p"); done \
    < <(find "$root/$f" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
[ ${#files[@]} -gt 0 ] || exit 0
# One pass over the include lines of every file.
awk -v order="$order" -v root="$root/" -v debtfile="$debt" '
  BEGIN {
    n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i; bad = 0; debts = 0
    while ((getline line < debtfile) > 0) {
      split(line, w, " "); if (w[1] != "" && substr(w[1], 1, 1) != "#") debt[w[1] " " w[2]] = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\// {
    rel = FILENAME; if (index(rel, root) == 1) rel = substr(rel, length(root) + 1)
    split(rel, parts, "/"); from = parts[1]
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
    split(header, hp, "/"); to = hp[1]
    if (!(to in rank) || rank[to] <= rank[from]) next
    if ((rel " " header) in debt) { debts++; next }
    printf "%s:%d: %s includes %s, which stands above it\n", rel, FNR, from, header > "/dev/stderr"
    bad = 1
  }
  END {
    if (debts > 0) printf "check-layers: %d upward includes still listed in docs/layer-debt.txt\n", debts > "/dev/stderr"
    exit bad
  }' "${files[@]}"
