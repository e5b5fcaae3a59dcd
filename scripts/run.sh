#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in its run folder
# (build/release/run) with any arguments given. Without a display it runs
# inside a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorlanik fight_cli >&2
cd "$build/run"
display=()
if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi
exec "${display[@]}" ../vorlanik "$@"
