#!/usr/bin/env bash
# Installs what is missing, builds, and starts the generator. Arguments go to the program
# (for example: ./run.sh --screenshot DIR).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target soundgen tonegen_cli
exec build/bin/soundgen "$@"
