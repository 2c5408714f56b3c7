#!/usr/bin/env bash
# Rides in the window under Xvfb at 1280x720 with full traffic (the bot riding) on every map and
# time of day, and prints for each the median, 99th-percentile and worst frame (the worst once the
# first second is over), the empty clear-and-swap frame measured on the same display and cores
# beside them with the ratio, and the draw calls per frame (the scene's, then the interface's).
# The process's CPU time per frame (the renderer's threads included) is beside them: on a busy
# machine it is the frame's own cost where the wall clock adds the wait for a core.
# Then the slowest frames of all the rides, with what each did (a load, an upload, the glyph atlas).
# Vsync and the 60 fps limiter are off so the figures are the frame's own cost ("frame time" is
# from one frame's start to the next, the software renderer's drawing at the swap included).
# Every ride uses a fresh data folder, so the player's save is never touched.
#
# Usage: bench/window-ride.sh [--game PATH] [--swap PATH] [--seconds N] [--maps "City Village"]
#                             [--times "Day Night"] [--cores N] [--keep DIR] [extra ride flags...]
#   --cores N   pins the game (and the empty frame) to the first N cores with taskset, and gives
#               the software renderer as many threads (LP_NUM_THREADS)
#   --keep DIR  leaves each ride's frame statistics (JSON) in DIR
set -euo pipefail
cd "$(dirname "$0")/.."
game="build/release/app/lanesplit"
swap="build/release/bench/bench_swap"
seconds=20
maps="Village Desert City Winter Winter2 City2 Desert2"
times="Day Evening Night"
cores=""
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) game="$2"; shift 2 ;;
    --swap) swap="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --maps) maps="$2"; shift 2 ;;
    --times) times="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) break ;;
  esac
done
for tool in "${game}" "${swap}"; do
  if [ ! -x "${tool}" ]; then
    echo "window-ride: ${tool} is not built (cmake --build --preset release --target lanesplit bench_swap)" >&2
    exit 1
  fi
done
command -v Xvfb >/dev/null || { echo "window-ride: Xvfb is not installed (scripts/setup)" >&2; exit 1; }
pin=()
if [ -n "${cores}" ]; then
  case "${cores}" in
    '' | *[!0-9]*) echo "window-ride: --cores takes a number of cores, not '${cores}'" >&2; exit 2 ;;
  esac
  pin=(taskset -c "0-$((cores - 1))")
  export LP_NUM_THREADS="${cores}"
fi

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
export DISPLAY=":${display}"
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)${cores:+, pinned to ${cores} core(s)}"
"${pin[@]}" "${swap}" --benchmark_format=json >"${scratch}/swap.json" 2>"${scratch}/swap.log" || {
  echo "window-ride: the empty frame failed:" >&2
  tail -5 "${scratch}/swap.log" >&2
  exit 1
}

for map in ${maps}; do
  for time in ${times}; do
    data="${scratch}/data-${map}-${time}"
    mkdir -p "${data}"
    "${pin[@]}" "${game}" --data-dir "${data}" \
      --set window.width=1280 --set window.height=720 --set window.vsync=false \
      --set window.fps_limit=0 --set consent.answer=not_required \
      --set consent.latency_seconds=0 --frame-stats "${scratch}/stats-${map}-${time}.json" \
      --log-level warning \
      ride --bot=1 --map "${map}" --time "${time}" --seconds "${seconds}" --audio none "$@" \
      >"${scratch}/summary-${map}-${time}.json" 2>"${scratch}/log-${map}-${time}.txt" || {
      echo "window-ride: the ride on ${map} by ${time} failed:" >&2
      tail -5 "${scratch}/log-${map}-${time}.txt" >&2
      exit 1
    }
  done
done
if [ -n "${keep}" ]; then
  mkdir -p "${keep}"
  cp "${scratch}"/stats-*.json "${scratch}/swap.json" "${keep}/"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "${scratch}" "${maps}" "${times}" <<'PY'
import json, sys
scratch, maps, times = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
swap = json.load(open(f"{scratch}/swap.json"))["benchmarks"][0]
empty = swap["p50_ms"]
print(f"empty frame  median {empty:.2f} ms   p99 {swap['p99_ms']:.2f} ms "
      f"({int(swap['width'])}x{int(swap['height'])}, clear and swap)")
print(f"{'map':9}{'time':8}{'frames':>7}{'km':>6}{'p50 ms':>8}{'p99 ms':>8}{'worst':>8}"
      f"{'empty':>7}{'p50/empty':>10}{'p99/empty':>10}{'cpu ms':>8}{'draws':>7}{'ui draws':>9}{'ui quads':>9}")
slow = []
for m in maps:
    for t in times:
        s = json.load(open(f"{scratch}/stats-{m}-{t}.json"))
        summary = json.load(open(f"{scratch}/summary-{m}-{t}.json"))
        f = s["frameMs"]
        print(f"{m:9}{t:8}{s['frames']:>7}{summary.get('distanceKm', 0):>6.2f}{f['median']:>8.2f}"
              f"{f['p99']:>8.2f}{s['worstSettledMs']:>8.1f}{empty:>7.2f}"
              f"{f['median'] / empty:>10.1f}{f['p99'] / empty:>10.1f}{s.get('cpuMs', {}).get('median', float('nan')):>8.1f}"
              f"{s['drawCalls']['median']:>7.0f}{s['interfaceDrawCalls']['median']:>9.0f}"
              f"{s['interfaceQuads']['median']:>9.0f}")
        slow += [(n["ms"], m, t, n) for n in s["slowestFrames"]]
print("slowest frames (frame number, seconds into the ride, what it did):")
for ms, m, t, n in sorted(slow, key=lambda x: -x[0])[:8]:
    did = ", ".join(n["did"]) or "nothing but drawing"
    print(f"  {ms:8.1f} ms  {m} {t} frame {n['frame']} at {n['atSeconds']:.2f} s: {did}")
PY
