#!/usr/bin/env bash
# Fails when a library uses a symbol that only a library above it defines: the
# link-level side of check-layers.sh (an upward call needs no #include when a
# header of a lower folder declares what a higher one defines). Each static
# library takes the rank of the folder it is built in; the order is the
# "Order:" line of docs/architecture.md. Usage: check-links.sh <build dir> [tree]
set -euo pipefail
build=${1:?usage: check-links.sh <build dir> [tree]}
root=${2:-$(dirname "$0")/..}
doc="$root/docs/architecture.md"
[ -f "$doc" ] || { echo "check-links: no $doc" >&2; exit 2; }
order=$(grep -m1 '^Order:' "$doc" | grep -o '`[a-z_]*`' | tr -d '`' || true)
[ -n "$order" ] || { echo "check-links: no Order: line in $doc" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
found=0
for folder in $order; do
  for a in "$build/$folder"/lib*.a; do
    [ -f "$a" ] || continue
    found=1
    lib=$(basename "$a" .a)
    # Strong definitions only: an inline function or template instance (W, V, u)
    # may stand in many libraries and says nothing about who owns it.
    nm -g --defined-only "$a" 2>/dev/null |
      awk -v f="$folder" -v l="${lib#lib}" 'NF >= 3 && $2 ~ /^[TDBRC]$/ { print $3, f, l }' >> "$tmp/defined"
    nm -g --undefined-only "$a" 2>/dev/null |
      awk -v f="$folder" -v l="${lib#lib}" '$1 == "U" { print $2, f, l }' >> "$tmp/used"
  done
done
[ "$found" = 1 ] || { echo "check-links: no libraries under $build" >&2; exit 2; }
awk -v order="$order" '
  BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
  FNR == NR { if (!($1 in owner)) { owner[$1] = $2; owner_lib[$1] = $3 }; next }
  ($1 in owner) && rank[owner[$1]] > rank[$2] && !(($3, $1) in seen) {
    seen[$3, $1] = 1
    printf "%s (%s) uses %s, which %s (%s) defines above it\n", $3, $2, $1, owner_lib[$1], owner[$1]
  }' "$tmp/defined" "$tmp/used" > "$tmp/upward"
[ -s "$tmp/upward" ] || exit 0
c++filt < "$tmp/upward" >&2
exit 1
