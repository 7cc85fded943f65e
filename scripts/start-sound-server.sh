#!/bin/bash
# Starts a PulseAudio server with a silent null sink ("testsink") as default
# sink, and its monitor as default source, so that sound tests can play into
# the sink and record back what was played. Idempotent: a running server is
# reused. Works as root and without a user session. Exits non-zero when no
# server could be reached; the device tests then skip.
set -u

if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
  echo "start-sound-server: pulseaudio or pactl missing" >&2
  exit 1
fi

# Without a user session there is no XDG_RUNTIME_DIR; the server then keeps
# its socket below /tmp and links it from ~/.config/pulse, where the clients
# started later (the tests) look for it by default. A runtime folder named in
# the environment but missing would only mislead both sides.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ ! -d "$XDG_RUNTIME_DIR" ]; then
  unset XDG_RUNTIME_DIR
fi

server_up() { timeout 5 pactl info >/dev/null 2>&1; }

if ! server_up; then
  # Root is warned against but allowed for a per-user server.
  timeout 20 pulseaudio -D --exit-idle-time=-1 --disallow-exit >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    server_up && break
    sleep 0.1
  done
fi

if ! server_up; then
  echo "start-sound-server: no PulseAudio server could be started" >&2
  exit 1
fi

if ! timeout 5 pactl list short sinks 2>/dev/null | awk '{print $2}' | grep -qx testsink; then
  timeout 5 pactl load-module module-null-sink sink_name=testsink >/dev/null
fi
timeout 5 pactl set-default-sink testsink
timeout 5 pactl set-default-source testsink.monitor
echo "start-sound-server: PulseAudio running, default sink testsink"
exit 0
