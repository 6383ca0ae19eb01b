#!/usr/bin/env bash
# Installs what is missing, checks the source's layout, builds everything with warnings as
# errors, lints the release build's sources with clang-tidy (scripts/lint), and runs every
# test (the builds are CMakePresets.json's):
#  - release: the full build, every test;
#  - asan: everything but the end-to-end tests and the benchmarks again under the address
#    and undefined-behaviour sanitizers (the end-to-end tests play in real time, which a
#    sanitized build is too slow for);
#  - tsan: the engine and the sound output under the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
jobs=$(nproc)

# The source keeps the layout of .clang-format.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

for preset in release asan tsan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  # The lint reads the release build's compile commands and the moc output it made.
  if [ "$preset" = release ]; then
    LINT_JOBS=$jobs ./scripts/lint build
  fi
done
for preset in release asan tsan; do
  ctest --preset "$preset" -j"$jobs"
done
