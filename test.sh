#!/usr/bin/env bash
# Installs what is missing, builds the debug configuration (AddressSanitizer
# and UndefinedBehaviorSanitizer, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUILLION_SANITIZE=ON -DQUILLION_WERROR=ON >/dev/null
cmake --build build/debug
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/debug --output-on-failure --no-tests=error -j "$(nproc)" "$@"
