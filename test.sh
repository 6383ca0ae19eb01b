#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test:
# the full build, then everything but the end-to-end tests and the benchmarks again under
# the address and undefined-behaviour sanitizers (the end-to-end tests play in real time,
# which a sanitized build is too slow for).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
      -DSOUNDGEN_SANITIZE=ON -DSOUNDGEN_BENCHMARKS=OFF -DSOUNDGEN_E2E_TESTS=OFF
cmake --build build-asan -j"$jobs"

ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
