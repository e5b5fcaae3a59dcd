#!/usr/bin/env bash
# The game must not load the toolkit's SDL back-end nor SDL 1.2: they are
# built for SDL 1.2, and the game's own input back-end is for SDL 2.
set -euo pipefail
binary="$1"
libs=$(ldd "$binary")
if grep -Ei 'guichan_sdl|libSDL-1\.2' <<<"$libs"; then
  echo "FAIL: $binary loads the SDL 1.2 toolkit back-end or SDL 1.2" >&2
  exit 1
fi
echo "ok: no guichan_sdl, no SDL 1.2"
