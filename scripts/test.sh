#!/bin/bash
# Installs what is missing, builds Vokabrix and runs every test. GUI tests run
# in a virtual X server; sound tests use a PulseAudio server with a null sink.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${VOKABRIX_BUILD_DIR:-build}"
if [ -f scripts/start-sound-server.sh ]; then
  bash scripts/start-sound-server.sh || echo "test: no sound server, sound device tests are skipped"
fi
cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" --timeout 600
