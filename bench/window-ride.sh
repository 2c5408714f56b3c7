#!/usr/bin/env bash
# Rides 60 s in the window under Xvfb at 1280x720 with full traffic (City at night, the bot
# riding) and prints the median and 99th-percentile frame times and the draw calls per frame
# (the scene's, then the interface's with its quads).
# Vsync and the 60 fps limiter are off so the figures are the frame's own cost ("frame time" is
# from one frame's start to the next, the GPU's share included; "frame work" stops before the
# buffer swap, where a software renderer does most of its drawing).
# Usage: bench/window-ride.sh [path/to/lanesplit] [extra ride flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/lanesplit}"
shift || true
if [ ! -x "${game}" ]; then
  echo "window-ride: ${game} is not built (cmake --build --preset release --target lanesplit)" >&2
  exit 1
fi
command -v Xvfb >/dev/null || { echo "window-ride: Xvfb is not installed (scripts/setup)" >&2; exit 1; }

display=""
for n in $(seq 120 160); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display="${n}"; break; fi
done
[ -n "${display}" ] || { echo "window-ride: no free X display number" >&2; exit 1; }
Xvfb ":${display}" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
scratch="$(mktemp -d)"
trap 'kill "${xvfb}" 2>/dev/null || true; wait "${xvfb}" 2>/dev/null || true; rm -rf "${scratch}"' EXIT
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X${display}" ] && break
  sleep 0.1
done

DISPLAY=":${display}" LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}" "${game}" \
  --set window.width=1280 --set window.height=720 --set window.vsync=false \
  --set window.fps_limit=0 --frame-stats "${scratch}/stats.json" --log-level warning \
  ride --bot=1 --map City --time Night --seconds 60 --audio none "$@" \
  >"${scratch}/summary.json" 2>"${scratch}/log.txt" || {
  echo "window-ride: the ride failed:" >&2
  tail -5 "${scratch}/log.txt" >&2
  exit 1
}

python3 - "${scratch}/stats.json" "${scratch}/summary.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
f, w, d, o = s["frameMs"], s["workMs"], s["drawCalls"], s["objects"]
print(f"window ride: {s['frames']} frames in {s['rideSeconds']:.1f} s at {s['width']}x{s['height']}")
summary = json.load(open(sys.argv[2]))
print(f"ride: {summary['status']}, {summary['distanceKm']} km, {summary['crashes']} crashes")
print(f"frame time   median {f['median']:.2f} ms   p99 {f['p99']:.2f} ms   max {f['max']:.2f} ms")
print(f"frame work   median {w['median']:.2f} ms   p99 {w['p99']:.2f} ms")
print(f"draw calls   median {d['median']:.0f}   p99 {d['p99']:.0f}   max {d['max']:.0f} per frame")
print(f"objects      median {o['median']:.0f}   max {o['max']:.0f} per frame")
if "particles" in s:
    p = s["particles"]
    print(f"particles    median {p['median']:.0f}   max {p['max']:.0f}")
if "interfaceDrawCalls" in s:
    c, q = s["interfaceDrawCalls"], s["interfaceQuads"]
    print(f"interface    median {c['median']:.0f} draw calls ({c['max']:.0f} max), "
          f"{q['median']:.0f} quads ({q['max']:.0f} max) per frame")
PY
