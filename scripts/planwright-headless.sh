#!/usr/bin/env bash
# Runs the editor on an X server without a window manager: answers the back-end question for OpenGL,
# lets it draw, saves a screenshot of its main frame and closes it through its close box.
# Usage: planwright-headless.sh <build folder> <scene file>
set -euo pipefail
build="$1"
scene="$2"
cd "$build"
rm -f Planwright.log planwright.png

bin/Planwright "$scene" > planwright-output.txt 2>&1 &
pid=$!

# The window ids of the editor's dialog or main frame (800 x 600), once they are up.
find_window() {
  local kind="$1" size="$2"
  for _ in $(seq 1 300); do
    id=$(bin/XCloseWindow --list "$pid" | awk -v k="$kind" -v s="$size" '$2 == k && (s == "" || $4 == s) { print $1; exit }')
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

dialog=$(find_window dialog "") || { echo "The editor showed no back-end question." >&2; cat planwright-output.txt >&2; exit 1; }
# No window manager gives the focus: it is given to the dialog itself, and "No" (OpenGL) is typed.
xdotool windowfocus --sync "$dialog" key alt+n
frame=$(find_window window 800x600) || { echo "The editor showed no main frame." >&2; cat Planwright.log >&2; exit 1; }

for _ in $(seq 1 300); do
  grep -q -e "RenderWindow Initialised" -e "No render engine" Planwright.log 2>/dev/null && break
  sleep 0.1
done
# A few frames at 25 per second.
sleep 3
import -window "$frame" planwright.png

bin/XCloseWindow "$frame"
status=0
wait "$pid" || status=$?
echo "Planwright ended with status $status; its log is $build/Planwright.log:"
tail -n 5 Planwright.log
echo "The screenshot is $build/planwright.png"
exit "$status"
