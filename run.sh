#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts
# Quillion in ~/Quillion (created, with a DEFAULT project and a typeface, on
# the first start). Without a display it writes the demo title as demo.png
# into the directory it was run from (the checkout when that cannot be
# written) instead, and says where.
set -euo pipefail
from=$PWD
cd "$(dirname "$0")"
scripts/bootstrap
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLION_TESTS=OFF >/dev/null
cmake --build build/release

# The demo title through the command protocol, with a typeface converted from
# DejaVu Sans (or the first TrueType font found).
demo_title() {
  local out=$1 cli=$PWD/build/release/cli/quillion-cli work font script
  font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  if [[ ! -f "$font" ]]; then
    font=$(find /usr/share/fonts /usr/local/share/fonts -iname '*.ttf' 2>/dev/null | sort | head -n 1 || true)
  fi
  [[ -n "$font" ]] || { echo "run.sh: no TrueType font is installed for the demo title" >&2; return 1; }
  work=$(mktemp -d /tmp/quillion-demo-XXXXXX)
  trap 'rm -rf "$work"' RETURN
  "$cli" convert-font "$font" "$work/DEMO.FAC" >/dev/null
  script=$(<scripts/demo-title.qcs)
  script=${script//@FACE@/$work/DEMO.FAC}
  script=${script//@OUT@/$out}
  # Run in the scratch directory with its own settings, so that nothing of
  # the user's is read or written.
  (cd "$work" && "$cli" exec --settings "$work/QUILLION.INI" - >/dev/null <<<"$script")
}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  [[ -w "$from" ]] || from=$PWD
  demo_title "$from/demo.png"
  echo "run.sh: no display; the demo title is in $from/demo.png" >&2
  exit 0
fi
exec build/release/shell/quillion --home "$@"
