#!/usr/bin/env bash
# Time from starting krx to its main window being mapped, under Xvfb: the median of N runs.
# usage: bench/startup/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# The display is usable once a client can ask it something.
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

times=()
for run in $(seq "$runs"); do
    # A fresh copy of the demo each run; the transport points nowhere, so nothing answers.
    rm -rf "$work/home" && cp -r "$build/demo" "$work/home"
    start=$(date +%s%N)
    "$build/src/app/krx" --home "$work/home" >"$work/log" 2>&1 &
    program=$!
    for _ in $(seq 1000); do
        xdotool search --onlyvisible --name 'KRX' >/dev/null 2>&1 && break
        sleep 0.005
    done
    shown=$(date +%s%N)
    kill "$program" 2>/dev/null || { echo "krx ended early:"; cat "$work/log"; exit 1; }
    wait "$program" 2>/dev/null || true
    times+=($(((shown - start) / 1000000)))
    echo "run $run: ${times[-1]} ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median start to main window shown: " a[int((NR+1)/2)] " ms"}'
