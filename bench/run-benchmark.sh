#!/usr/bin/env bash
# Measures Orvinta against the floor programs on the current X display and
# prints a table of each figure with its ratio to the box floor (one box and
# one text) and to the picture floor (Orvinta's own picture drawn the
# cheapest way).
#   run-benchmark.sh ORVINTA FLOOR STARTUP_PROBE PICTURE_FLOOR
# Start-up: exec to the first frame with the display box painted (for the
# peers xcalc and galculator, where installed: to the first paint of their
# window), over STARTS rounds in which the three programs start in turn,
# PAUSE seconds apart; the median, and each ratio as the median of the
# rounds' own ratios, so that the machine's drift from one round to the next
# falls on both programs of a ratio alike. Idle CPU: median of ROUNDS rounds
# of CPU seconds per second over IDLE_SECONDS after a WARMUP_SECONDS warm-up,
# the programs 1.5 s apart. Resident memory: median VmRSS at the end of
# those rounds. Programs never run at the same time.
# Environment:
#   STARTS      rounds of starts (31)
#   PAUSE       seconds between two starts (0.5)
#   SERVER_PID  a process that works for each program, such as Wine's server:
#               its CPU time over each idle round is counted with the program's
#   PEERS       the peer programs to measure where installed ("xcalc galculator")
#   SCALE       the desktop's scale the server is set to (1), which tells the
#               probe where the display box is painted
set -euo pipefail

orvinta=$1
floor=$2
probe=$3
picture_floor=$4
starts=${STARTS:-31}
pause=${PAUSE:-0.5}
rounds=${ROUNDS:-5}
warmup=${WARMUP_SECONDS:-4}
idle=${IDLE_SECONDS:-8}
server=${SERVER_PID:-}
ticks=$(getconf CLK_TCK)

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

cpu_ticks() {
  # utime and stime, fields 14 and 15 of /proc/PID/stat (the name may hold spaces).
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# The server's CPU ticks so far; 0 where there is no server.
server_ticks() {
  if [[ -n $server ]]; then cpu_ticks "$server"; else echo 0; fi
}

resident_kib() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"
}

gone_during_round() {
  local status=0
  wait "$2" || status=$?
  echo "run-benchmark: $1 ended during its idle round with status $status:" >&2
  cat "$3" >&2
  exit 1
}

# Prints "CPU-seconds-per-second resident-KiB" for one idle round.
# A program that ends during its round is reported with what it wrote to
# stderr, instead of being read from a /proc entry that is gone.
idle_round() {
  local errors
  errors=$(mktemp)
  "$1" 2>"$errors" &
  local pid=$!
  sleep "$warmup"
  local start_ticks start_time end_ticks end_time rss
  start_ticks=$(cpu_ticks "$pid" 2>/dev/null) || gone_during_round "$1" "$pid" "$errors"
  start_ticks=$((start_ticks + $(server_ticks)))
  start_time=$(date +%s.%N)
  sleep "$idle"
  end_ticks=$(cpu_ticks "$pid" 2>/dev/null) || gone_during_round "$1" "$pid" "$errors"
  end_ticks=$((end_ticks + $(server_ticks)))
  end_time=$(date +%s.%N)
  rss=$(resident_kib "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -f "$errors"
  awk -v t="$((end_ticks - start_ticks))" -v hz="$ticks" -v s="$start_time" -v e="$end_time" \
    -v r="$rss" 'BEGIN { printf "%.4f %d\n", t / hz / (e - s), r }'
}

declare -A cpu rss
programs=(floor picture_floor orvinta)
# Each program's column in round_times.
declare -A column=([floor]=1 [picture_floor]=2 [orvinta]=3)
declare -A command=([floor]=$floor [picture_floor]=$picture_floor [orvinta]=$orvinta)

for name in "${programs[@]}"; do cpu[$name]=""; rss[$name]=""; done

# One line a round: each program's milliseconds, in the order of programs.
round_times=""
for ((i = 0; i < starts; ++i)); do
  line=""
  for name in "${programs[@]}"; do
    line+="$("$probe" --scale "${SCALE:-1}" "${command[$name]}" 2>/dev/null) "
    sleep "$pause"
  done
  round_times+="$line"$'\n'
done
for ((i = 0; i < rounds; ++i)); do
  for name in "${programs[@]}"; do
    read -r c r < <(idle_round "${command[$name]}")
    cpu[$name]+="$c"$'\n'
    rss[$name]+="$r"$'\n'
    sleep 1.5
  done
done

# Peers, where installed. Their look differs, so their start-up ends at the
# first paint of their first window rather than at a painted display box.
peers=()
for peer in ${PEERS-xcalc galculator}; do
  if command -v "$peer" >/dev/null 2>&1; then peers+=("$peer"); fi
done

declare -A startup_median cpu_median rss_median
for name in "${programs[@]}"; do
  startup_median[$name]=$(printf '%s' "$round_times" | awk -v c="${column[$name]}" 'NF { print $c }' |
    median)
  cpu_median[$name]=$(printf '%s' "${cpu[$name]}" | grep . | median)
  rss_median[$name]=$(printf '%s' "${rss[$name]}" | grep . | median)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The median of the rounds' ratios of one program's first frame to
# another's, given as their columns in round_times.
round_ratio() {
  printf '%s' "$round_times" | awk -v a="$1" -v b="$2" 'NF { print $a / $b }' | median |
    awk '{ printf "%.2f", $1 }'
}

echo "| program | first frame (ms) | ratio | idle CPU (s/s) | ratio | resident memory (MiB) | ratio |"
echo "|---|---|---|---|---|---|---|"
for name in "${programs[@]}"; do
  printf '| %s | %.1f | %s | %.4f | %s | %.1f | %s |\n' "$name" \
    "${startup_median[$name]}" "$(round_ratio "${column[$name]}" "${column[floor]}")" \
    "${cpu_median[$name]}" "$(ratio "${cpu_median[$name]}" "${cpu_median[floor]}")" \
    "$(awk -v k="${rss_median[$name]}" 'BEGIN { print k / 1024 }')" \
    "$(ratio "${rss_median[$name]}" "${rss_median[floor]}")"
done
printf '| orvinta against the picture floor | | %s | | %s | | %s |\n' \
  "$(round_ratio "${column[orvinta]}" "${column[picture_floor]}")" \
  "$(ratio "${cpu_median[orvinta]}" "${cpu_median[picture_floor]}")" \
  "$(ratio "${rss_median[orvinta]}" "${rss_median[picture_floor]}")"
for peer in "${peers[@]}"; do
  times=""
  for ((i = 0; i < starts; ++i)); do
    times+="$("$probe" --first-paint "$(command -v "$peer")" 2>/dev/null)"$'\n'
    sleep 1.5
  done
  first=$(printf '%s' "$times" | grep . | median)
  read -r c r < <(idle_round "$peer")
  printf '| %s (peer) | %.1f | %s | %.4f | %s | %.1f | %s |\n' "$peer" \
    "$first" "$(ratio "$first" "${startup_median[floor]}")" \
    "$c" "$(ratio "$c" "${cpu_median[floor]}")" \
    "$(awk -v k="$r" 'BEGIN { print k / 1024 }')" "$(ratio "$r" "${rss_median[floor]}")"
  sleep 1.5
done
echo
echo "medians of $starts rounds of starts in turn, ${pause} s apart (first-frame ratios: the" \
  "median of the rounds' own), and of $rounds idle rounds of ${idle} s after ${warmup} s;" \
  "goal: first frame <= 1.03 times the picture floor's and 1.10 times the box floor's," \
  "idle CPU <= 1.05 times the picture floor's"
