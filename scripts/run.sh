#!/usr/bin/env bash
# Installs what is missing, builds the client and its data set, starts the local game server
# on loopback and runs the client against it. Extra arguments go to the environment check:
#   TELLURIVAN_WINDOWED=1 scripts/run.sh   runs in a window instead of full screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

server_pid=""
if [ -x build/tools/gameserver/gameserver ] || [ -x build/tools/gameserver ]; then
  server=$( [ -x build/tools/gameserver ] && echo build/tools/gameserver || echo build/tools/gameserver/gameserver )
  "$server" --port "${TELLURIVAN_SERVER_PORT:-7774}" &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi
export TELLURIVAN_DATA="$PWD/build/data"
./build/Tellurivan
