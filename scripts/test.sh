#!/usr/bin/env bash
# Builds Release and the address/undefined-behaviour sanitizer build and runs the tests under both, then
# builds the threaded tests under the thread sanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The format check comes first: it lists the files that differ from .clang-format and fails.
bash scripts/check-format.sh
jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DMERIVOX_SANITIZE=ON -DMERIVOX_BENCH=OFF
cmake --build build/asan -j "$jobs"
# A comma-decimal locale for the side-file tests, compiled into the build tree.
mkdir -p build/locale
if [ ! -d build/locale/de_DE.UTF-8 ] && [ -f /usr/share/i18n/locales/de_DE ]; then
  localedef -i de_DE -f UTF-8 build/locale/de_DE.UTF-8 || true
fi
export LOCPATH="$PWD/build/locale:/usr/lib/locale"
echo "== tests (release) =="
ctest --test-dir build/release --output-on-failure -j "$jobs"
echo "== tests (address + undefined sanitizer) =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"
echo "== threaded tests (thread sanitizer) =="
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVOX_TSAN=ON -DMERIVOX_BENCH=OFF
cmake --build build/tsan -j "$jobs" --target merivox_threaded_tests
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -L threads --output-on-failure -j "$jobs"
