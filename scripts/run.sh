#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorlanik fight_cli >&2
exec "$build/vorlanik" "$@"
