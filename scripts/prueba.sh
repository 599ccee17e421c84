#!/usr/bin/env bash
# Sets everything up, builds, and runs every test headless (no display and
# no sound device needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/prepara.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)"
