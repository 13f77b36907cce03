#!/usr/bin/env bash
# Builds the plug-in and the offline host, and renders the built-in demo to merivox-demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --demo
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target merivox-host
./build/release/tools/merivox-host/merivox-host -o merivox-demo.wav "$@"
