#!/usr/bin/env bash
# Runs Debian's shellcheck over every shell script of the project, so that a new one is
# checked too: the files git holds (all of the tree, outside git) named *.sh, those
# whose first line starts a shell, and the sourced ones that name their shell in a
# "# shellcheck shell=" line. Scripts that source others are followed (-x).
# Usage: shellcheck.sh SHELLCHECK SOURCE_DIR
set -euo pipefail
shellcheck=${1:?usage: shellcheck.sh SHELLCHECK SOURCE_DIR}
top=${2:?usage: shellcheck.sh SHELLCHECK SOURCE_DIR}
cd "$top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . \( -name .git -o -name build -o -name node_modules \) -prune \
                              -o -type f -print | sed 's|^\./||')
fi
scripts=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if [[ $file == *.sh ]] ||
     head -n 1 "$file" | grep -qE '^#! *(/usr)?/bin/(env +)?(ba|da)?sh( |$)' ||
     grep -qm 1 '^# shellcheck shell=' "$file"; then
    scripts+=("$file")
  fi
done
[ ${#scripts[@]} -gt 0 ] || { echo "FAIL: no shell script found in $top"; exit 1; }
echo "${#scripts[@]} shell scripts: ${scripts[*]}"
"$shellcheck" -x "${scripts[@]}"
