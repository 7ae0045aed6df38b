#!/bin/sh
# Runs a command on an X display of its own with the openbox window manager, so that window
# activation, stacking and keyboard focus behave as on a user's desktop.
# Usage: openbox-session.sh COMMAND [ARGUMENT...]
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ]; then
            echo "openbox did not start" >&2
            kill $wm 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    "$@"
    status=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $status' openbox-session "$@"
