#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts
# Quillion in ~/Quillion (created, with a DEFAULT project and a typeface, on
# the first start). Without a display it runs the command-line demo instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLION_TESTS=OFF >/dev/null
cmake --build build/release
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display; running the command-line demo (scripts/demo.qcs)" >&2
  exec build/release/cli/quillion-cli exec scripts/demo.qcs
fi
exec build/release/shell/quillion --home "$@"
