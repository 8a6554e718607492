#!/usr/bin/env bash
# Runs the demonstration on simulated boards with what the project has built.
set -euo pipefail
build=${1:-build}
demo=$build/tools/demo-steps.sh
if [ -x "$demo" ]; then
  exec "$demo"
fi
echo "The demonstration needs the simulated boards and cvhost, which are not built yet."
