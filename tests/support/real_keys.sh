#!/bin/bash
# Runs GUI tests that press real keys: on an X server of their own with a
# window manager, so that their windows get the keyboard focus.
# Usage: real_keys.sh <test binary> <gtest filter>
set -u
binary=$1
filter=$2
source "$(dirname "$0")/../app/desktop_session.sh"
VOKABRIX_REAL_KEYS=1 "$binary" --gtest_filter="$filter"
