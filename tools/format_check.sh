#!/usr/bin/env bash
# The form .clang-format writes down, over the product's own sources: the game, the port,
# the platform libraries under extern/, the studio, the command-line tool, the launchers,
# the tools, the tests, the benchmarks and the fuzz targets. Files a script writes are left
# as their script writes them.
#   tools/format_check.sh [ROOT]          names each file whose form differs; exit 1 if any
#   tools/format_check.sh --fix [ROOT]    rewrites those files in the written form
# VASK_JOBS sets the parallel clang-format processes (default: all cores).
set -euo pipefail
fix=0
if [ "${1:-}" = --fix ]; then fix=1; shift; fi
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! command -v clang-format >/dev/null; then
  echo "format check: clang-format is missing (tools/deps.sh installs it)" >&2
  exit 2
fi

folders=(src port extern studio cli launcher adapter_setup tools tests bench fuzz)
# Written by tools/gen_sjis_tables.py and tools/gen_gx_recorder.py.
generated='^(src/game/link/sjis_tables\.cpp|tests/src/kx/(gfx|particle)/gx_recorder_calls\.inc)$'
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -co --exclude-standard -- "${folders[@]}"; }
else
  list() { find "${folders[@]}" -type f 2>/dev/null; }
fi
sources() {
  list | grep -E '\.(c|cc|cpp|h|hpp|inc)$' | grep -Ev "$generated" | while IFS= read -r f; do
    [ -f "$f" ] && printf '%s\0' "$f"
  done
}

if [ "$fix" = 1 ]; then
  sources | xargs -0 -r -P "$jobs" -n 50 clang-format -i --style=file
  exit 0
fi

# A config clang-format cannot read fails here, not as files that differ.
clang-format --style=file --dump-config tools/format_check.sh >/dev/null
# Each batch of files writes its diagnostics to a file of its own, so that none interleaves
# with another's; one diagnostic a file is enough to name it. A clang-format that could not
# do its work (an exit code past 1) stops the check.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rc=0
sources | xargs -0 -r -P "$jobs" -n 50 sh -c '
  clang-format --dry-run --Werror --ferror-limit=1 --style=file "$@" 2>"$(mktemp "$0/batch.XXXXXX")"
  r=$?; [ "$r" -le 1 ] || exit 255' "$out" || rc=$?
if [ "$rc" != 0 ] && [ "$rc" != 123 ]; then
  cat "$out"/* >&2
  echo "format check: clang-format failed (xargs exit code $rc)" >&2
  exit 2
fi
sources | tr '\0' '\n' | sort > "$out/list"
bad=$(cat "$out"/batch.* 2>/dev/null | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u |
  comm -12 - "$out/list")
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" | sed 's/^/format check: not in the written form: /' >&2
  echo "format check: $(printf '%s\n' "$bad" | wc -l) files; tools/format_check.sh --fix rewrites them" >&2
  exit 1
fi
