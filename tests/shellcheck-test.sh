#!/usr/bin/env bash
# Every shell script of the project passes shellcheck, with the project's
# .shellcheckrc (whose exclusions say why): the scripts, the tests' and
# benchmark's scripts, the libraries they source and CI's script.
# Usage: shellcheck-test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -t scripts < <(find scripts tests bench po packaging -type f -name '*.sh' | sort)
scripts+=(.ci/run)
shellcheck "${scripts[@]}"
echo "PASS: ${#scripts[@]} scripts"
