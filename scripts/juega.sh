#!/usr/bin/env bash
# Sets everything up, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/prepara.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/quimbala "$@"
