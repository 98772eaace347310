#!/usr/bin/env bash
# Prints where start-up goes, on the current X display: the median time of
# each step Orvinta and the picture floor mark in their debug lines
# (G_MESSAGES_DEBUG=Orvinta), over STARTS starts of each, side by side; the
# first frame in all; and, for Orvinta, how long a key typed the moment its
# first frame is seen takes to show (median and maximum), with the goal that
# it shows within two frames.
#   run-timeline.sh ORVINTA PICTURE_FLOOR STARTUP_PROBE
# Environment:
#   STARTS  how many starts of each program (11)
#   SCALE   the desktop's scale the server is set to (1)
set -euo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: run-timeline.sh ORVINTA PICTURE_FLOOR STARTUP_PROBE" >&2
  exit 2
fi
orvinta=$1
picture_floor=$2
probe=$3
starts=${STARTS:-11}
scale=${SCALE:-1}

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

# Each start appends "STEP<tab>ms" lines to the program's file.
for ((i = 0; i < starts; ++i)); do
  "$probe" --timeline --scale "$scale" "$picture_floor" >>"$workdir/picture_floor" 2>/dev/null
  sleep 1.5
  "$probe" --timeline --first-key --scale "$scale" "$orvinta" >>"$workdir/orvinta" 2>/dev/null
  sleep 1.5
done

# The steps in the order Orvinta takes them, each with its median in both
# programs ("-" where the floor has no such step), then the first frame's
# total, which is the sum of the steps up to it in each start.
awk -F '\t' -v frame="16.6" '
  function median(list,    values, n, i, j, t) {
    n = split(list, values, " ")
    for (i = 2; i <= n; ++i) {
      t = values[i]
      for (j = i - 1; j >= 1 && values[j] + 0 > t + 0; --j) values[j + 1] = values[j]
      values[j + 1] = t
    }
    if (n == 0) return ""
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  function maximum(list,    values, n, i, m) {
    n = split(list, values, " ")
    m = values[1]
    for (i = 2; i <= n; ++i) if (values[i] + 0 > m + 0) m = values[i]
    return m
  }
  function close_start() {
    if (framed) totals[program] = totals[program] " " total
    total = 0; framed = 0
  }
  FNR == 1 { close_start(); program = FILENAME; sub(/.*\//, "", program) }
  {
    step = $1
    if (step == "main") close_start()
    if (program == "orvinta" && !(step in seen)) { seen[step] = 1; order[++steps] = step }
    times[program, step] = times[program, step] " " $2
    if (step == "first key shown") next
    if (!framed && step != "first frame seen") total += $2
    if (step == "first frame") framed = 1
  }
  END {
    close_start()
    print "| step | picture floor (ms) | Orvinta (ms) |"
    print "|---|---|---|"
    for (i = 1; i <= steps; ++i) {
      step = order[i]
      if (step == "first key shown") continue
      floor = ((("picture_floor", step) in times) ? sprintf("%.1f", median(times["picture_floor", step])) : "-")
      printf "| %s | %s | %.1f |\n", step, floor, median(times["orvinta", step])
    }
    printf "| **first frame, in all** | **%.1f** | **%.1f** |\n",
      median(totals["picture_floor"]), median(totals["orvinta"])
    key = times["orvinta", "first key shown"]
    printf "\nfirst key, typed the moment the first frame was seen, shown after: median %.1f ms, maximum %.1f ms (%.1f frames of %s ms; goal: 2)\n",
      median(key), maximum(key), maximum(key) / frame, frame
  }
' "$workdir/picture_floor" "$workdir/orvinta"
echo "medians of $starts starts of each"
