#!/usr/bin/env bash
# Compares how soon several programs show their first frame on the current X
# display, started in turn, round after round, so that the machine's drift
# from one moment to the next falls on all of them alike: two builds of
# Orvinta against the picture floor, say, or one build with and without a
# session bus. Prints each program's median, quartiles and ratio to the last
# program's median.
#   compare-starts.sh STARTUP_PROBE PROGRAM... (each an executable; a wrapper
#                                               script sets an environment)
# Environment:
#   STARTS  how many rounds (41)
#   PAUSE   seconds between two starts (0.5)
#   SCALE   the desktop's scale the server is set to (1)
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: compare-starts.sh STARTUP_PROBE PROGRAM..." >&2
  exit 2
fi
probe=$1
shift
starts=${STARTS:-41}
pause=${PAUSE:-0.5}
scale=${SCALE:-1}

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

for ((i = 0; i < starts; ++i)); do
  for ((p = 1; p <= $#; ++p)); do
    "$probe" --scale "$scale" "${!p}" 2>/dev/null >>"$workdir/$p"
    sleep "$pause"
  done
done

# quartiles FILE: prints the first quartile, the median and the third.
quartiles() {
  sort -g "$1" | awk '{ v[NR] = $1 }
    function at(f,    i) { i = 1 + f * (NR - 1); return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
    END { printf "%.1f %.1f %.1f\n", at(0.25), at(0.5), at(0.75) }'
}

read -r _ last _ < <(quartiles "$workdir/$#")
echo "| program | first frame, median (ms) | quartiles (ms) | ratio to the last |"
echo "|---|---|---|---|"
for ((p = 1; p <= $#; ++p)); do
  read -r low middle high < <(quartiles "$workdir/$p")
  printf '| %s | %s | %s–%s | %s |\n' "${!p}" "$middle" "$low" "$high" \
    "$(awk -v a="$middle" -v b="$last" 'BEGIN { printf "%.3f", a / b }')"
done
echo
echo "medians of $starts starts of each, in turn, ${pause} s apart"
