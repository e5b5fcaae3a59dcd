#!/usr/bin/env bash
# Installs what is missing, builds the game plain and runs the ThreadSanitizer
# tests, then builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test, the plain game's valgrind run among them, side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# No folder may include one above it (docs/architecture.md).
bash scripts/check-layers.sh
# Every C++ file stands as .clang-format writes it.
bash scripts/check-format.sh
jobs=$(nproc)

# One plain build serves two steps: ThreadSanitizer's tests (which compile their own sources with
# it) and the game alone, built as scripts/run.sh builds it, for the test that runs it under
# valgrind, which cannot run a sanitized game. Only those targets are built.
plain=build/plain
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_TSAN=ON >/dev/null
cmake --build "$plain" -j"$jobs" --target vorlanik worker_tsan_test room_list_tsan_test replay_cache_tsan_test
export TSAN_OPTIONS=halt_on_error=1
# ThreadSanitizer's shadow memory can clash with a kernel's wide address
# randomisation; without it the mapping is always the one it expects.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
(cd "$plain" && "${norandom[@]}" ctest --output-on-failure -R '^tsan\.' --no-tests=error)

build=build/test
# The valgrind test runs there with the rest, on the plain build's game. Each test executable is
# one test that runs all its cases in one sanitized process (their results in
# build/test/test-results/), rather than a process per case. The benchmarks are not built: they
# are timed on a release build, not run here.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVK_SANITIZE=ON -DVK_BENCH=OFF -DVK_TEST_EACH_CASE=OFF \
  -DVK_PLAIN_GAME="$PWD/$plain/vorlanik" >/dev/null
cmake --build "$build" -j"$jobs"
# No library may call one above it, even where no #include shows it.
bash scripts/check-links.sh "$build"
# intercept_tls_get_addr=0: this libasan guesses where a thread's dynamic TLS
# block starts from an old glibc's block header; a block that glibc's malloc
# places 16 bytes past a page boundary (llvmpipe's LLVM touches such blocks
# when it compiles a shader) gives a made-up range, and LeakSanitizer's tracer
# dies reading it at exit. Those blocks are ordinary heap chunks reached from
# the thread's TLS vector, so the leak check still scans them without the hook.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Tests draw on the main thread alone. Benchmarks set their own threads.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# Tests that draw need an X display; without one they run inside a virtual one.
display=()
if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 1920x1080x24"); fi
# Every test passes on its first run: a test that needs a second is a flake to
# find at its cause, so none is run twice.
(cd "$build" && "${display[@]}" ctest --output-on-failure -j"$jobs")
