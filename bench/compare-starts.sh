#!/usr/bin/env bash
# Compares how soon several programs show their first frame on the current X
# display, started in turn, round after round, so that the machine's drift
# from one moment to the next falls on all of them alike: two builds of
# Orvinta against the picture floor, say, or one build with and without a
# session bus. Prints each program's median, its quartiles and its ratio to
# the last program: the median of the rounds' own ratios, which the drift
# from one round to the next cancels out of.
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

# quartiles FILE [DECIMALS]: prints the first quartile, the median and the
# third, with DECIMALS (1) decimals.
quartiles() {
  sort -g "$1" | awk -v d="${2:-1}" '{ v[NR] = $1 }
    function at(f,    i) { i = 1 + f * (NR - 1); return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
    END { f = "%." d "f"; printf f " " f " " f "\n", at(0.25), at(0.5), at(0.75) }'
}

echo "| program | first frame, median (ms) | quartiles (ms) | ratio to the last |"
echo "|---|---|---|---|"
for ((p = 1; p <= $#; ++p)); do
  read -r low middle high < <(quartiles "$workdir/$p")
  paste "$workdir/$p" "$workdir/$#" | awk '{ print $1 / $2 }' >"$workdir/ratios"
  read -r _ ratio _ < <(quartiles "$workdir/ratios" 3)
  printf '| %s | %s | %s–%s | %s |\n' "${!p}" "$middle" "$low" "$high" "$ratio"
done
echo
echo "medians of $starts starts of each, in turn, ${pause} s apart; ratios: the median of the" \
  "rounds' own"
