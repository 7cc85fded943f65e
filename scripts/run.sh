#!/bin/bash
# Installs what is missing, builds Vokabrix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${VOKABRIX_BUILD_DIR:-build}"
if [ -x "$BUILD_DIR/src/app/vokabrix" ]; then
  exec "$BUILD_DIR/src/app/vokabrix" "$@"
fi
exec "$BUILD_DIR/src/cli/vokabrix-cli" --help
