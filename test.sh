#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test:
# the full build, then the engine again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
      -DSOUNDGEN_ENGINE_ONLY=ON -DSOUNDGEN_SANITIZE=ON
cmake --build build-asan -j"$jobs"

ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
