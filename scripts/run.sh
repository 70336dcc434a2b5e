#!/usr/bin/env bash
# Runs the client on this machine against the local game server:
#   1. installs the Debian packages it needs (scripts/install-deps.sh, with apt-get);
#   2. builds the client, its data set and the local game server into build/ (not the tests);
#   3. starts the local game server on 127.0.0.1, port TELLURIVAN_SERVER_PORT (7774 by default),
#      and waits until it listens; a port something else already listens on is reported and
#      nothing is started, so the client never talks to a stranger;
#   4. runs the client against it, and stops the server when the client ends.
# TELLURIVAN_WINDOWED=1 runs the client in a window, TELLURIVAN_DEBUG_OUTPUT=1 echoes its log on
# standard error. For tests: RUN_BUILD_DIR names the build folder, RUN_SKIP_BUILD=1 skips 1 and 2.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RUN_BUILD_DIR:-build}
port=${TELLURIVAN_SERVER_PORT:-7774}

if [ "${RUN_SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" -j "$(nproc)" --target Tellurivan dataset gameserver
fi

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "run.sh: port $port on 127.0.0.1 is taken; stop what listens there or choose another with TELLURIVAN_SERVER_PORT" >&2
  exit 1
fi

out=$(mktemp)
# The mall's items at the catalogue's prices.
setup=$(mktemp)
echo "catalogue $build/data/TextFile/listbox_item2.skr" >"$setup"
"$build/tools/gameserver" --port "$port" --script "$setup" >"$out" 2>&1 &
server_pid=$!
# The server ends before the script does.
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -f "$out" "$setup"' EXIT
for _ in $(seq 100); do
  grep -q '^listening' "$out" && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run.sh: the local game server did not start on port $port: $(cat "$out")" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q '^listening' "$out"; then
  echo "run.sh: the local game server is not listening on port $port" >&2
  exit 1
fi

export TELLURIVAN_SERVER_PORT=$port
TELLURIVAN_DATA="$(cd "$build/data" && pwd)"
export TELLURIVAN_DATA
"$build/Tellurivan"
