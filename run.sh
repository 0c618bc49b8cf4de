#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts
# Quillion. Until the desktop application lands this runs the engine through
# quillion-cli on the demo script.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLION_TESTS=OFF >/dev/null
cmake --build build/release
exec build/release/cli/quillion-cli exec scripts/demo.qcs "$@"
