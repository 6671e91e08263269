#!/usr/bin/env bash
# Every object of an archive whose functions a program must carry shows at least one of
# its functions in the program: an object reached only through data would otherwise be
# left out by the linker without a word.
#   program_objects_check.sh NM ARCHIVE PROGRAM
set -euo pipefail
nm=$1 archive=$2 program=$3
"$nm" -g --defined-only "$program" | awk '$2 == "T" { print $3 }' | sort -u > "${TMPDIR:-/tmp}/objects_check.$$"
trap 'rm -f "${TMPDIR:-/tmp}/objects_check.$$"' EXIT
missing=$("$nm" -A -g --defined-only "$archive" 2>/dev/null |
  awk -v have="${TMPDIR:-/tmp}/objects_check.$$" '
    BEGIN { while ((getline s < have) > 0) present[s] = 1 }
    $2 == "T" { n = split($1, p, ":"); o = p[n - 1]; seen[o] = 1; if ($3 in present) ok[o] = 1 }
    END { for (o in seen) if (!(o in ok)) print o }' | sort)
if [ -n "$missing" ]; then
  echo "objects of $archive without a function in $program:"
  echo "$missing"
  exit 1
fi
echo "every object of $archive has its functions in $program"
