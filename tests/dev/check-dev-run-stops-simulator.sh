#!/usr/bin/env bash
# `./dev run` starts the demo's TNC simulator; it must be gone once the program ends.
# The script runs in a sandbox copy whose build tree holds stand-ins: a simulator that
# notes its pid and waits, a program that ends as soon as it has, and a cmake that does nothing.
set -euo pipefail

dev_script=$1
skip=77

if (exec 3<>/dev/tcp/127.0.0.1/7001) 2>/dev/null; then
    echo "127.0.0.1:7001 is taken: the script would not start a simulator"
    exit $skip
fi

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
cp "$dev_script" "$sandbox/dev"
mkdir -p "$sandbox/build/tools/tncsim" "$sandbox/build/src/app" "$sandbox/bin"
touch "$sandbox/build/CMakeCache.txt"
printf '#!/bin/sh\necho $$ > "%s/simulator.pid"\nexec sleep 60\n' "$sandbox" \
    > "$sandbox/build/tools/tncsim/krx-tncsim"
# The program ends only once the simulator runs, however slowly the machine starts it.
printf '#!/bin/sh\nfor _ in $(seq 100); do [ -s "%s/simulator.pid" ] && exit 0; sleep 0.1; done\nexit 0\n' \
    "$sandbox" > "$sandbox/build/src/app/krx"
printf '#!/bin/sh\nexit 0\n' > "$sandbox/bin/cmake"
chmod +x "$sandbox/build/tools/tncsim/krx-tncsim" "$sandbox/build/src/app/krx" "$sandbox/bin/cmake"

status=0
PATH="$sandbox/bin:$PATH" timeout 20 bash "$sandbox/dev" run || status=$?

[ -s "$sandbox/simulator.pid" ] || { echo "the simulator was never started"; exit 1; }
pid=$(cat "$sandbox/simulator.pid")
# Killed but not yet reaped (a container's first process may never reap it) counts as gone.
running() {
    local state
    read -r _ _ state _ 2>/dev/null < "/proc/$1/stat" || return 1
    [ "$state" != Z ]
}
for _ in $(seq 20); do
    if ! running "$pid"; then
        [ "$status" -eq 0 ] || { echo "./dev run ended with status $status"; exit 1; }
        echo "the simulator stopped with the program"
        exit 0
    fi
    sleep 0.1
done
kill "$pid"
echo "the simulator (pid $pid) still runs after the program ended"
exit 1
