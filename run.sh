#!/usr/bin/env bash
# Installs what is missing, builds, and starts the generator. Arguments go to the program
# (for example: ./run.sh --screenshot DIR).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/bin/soundgen ]; then
  exec build/bin/soundgen "$@"
fi
exec build/bin/tonegen --help
