#!/usr/bin/env bash
# The lint rules of .clang-tidy (the names and the sizes of functions the code keeps) over
# the given sources, or over all the product's sources, with the compile commands of a
# build folder (tools/build.sh writes build/compile_commands.json). Not part of CI: a whole
# run takes clang-tidy's minutes. Exit 1 when a rule finds something.
#   tools/tidy.sh [-b BUILD] [FILE...]     (default BUILD: build)
# VASK_JOBS sets the parallel clang-tidy processes (default: all cores).
# The product's libraries compile their sources in batches with a precompiled header of the
# standard library (cmake/VaskUnity.cmake, cmake/VaskPch.cmake): a source of a batch is
# checked with its batch's command, on its own and without the precompiled header, which is
# GCC's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build
if [ "${1:-}" = -b ]; then build=$2; shift 2; fi
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! command -v clang-tidy >/dev/null; then
  echo "tidy: clang-tidy is missing (tools/deps.sh installs it)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json: configure a build first (tools/build.sh)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The database of the sources asked for (all of them when none is), one command a source,
# in clang's terms.
python3 - "$root" "$build/compile_commands.json" "$work" "$@" <<'EOF'
import json, os, re, shlex, sys

root, database, work, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
product = ("src/", "port/", "extern/", "studio/", "cli/", "launcher/", "adapter_setup/", "tools/", "tests/",
           "bench/", "fuzz/")
# What GCC understands and clang does not, and the precompiled header GCC made.
gcc_only = re.compile(r"^-(ffat-lto-objects|fno-ipa-icf|flto(=.*)?|fno-fat-lto-objects|Winvalid-pch|fconcepts-diagnostics-depth=.*)$")
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

def clean(arguments):
    out, skip = [], False
    for i, a in enumerate(arguments):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(arguments) and "cmake_pch" in arguments[i + 1]:
            skip = True
            continue
        if a.startswith("-include") and "cmake_pch" in a:
            continue
        if gcc_only.match(a):
            continue
        out.append(a)
    return out

entries = {}
with open(database) as f:
    for e in json.load(f):
        args = e.get("arguments") or shlex.split(e["command"])
        path = os.path.normpath(os.path.join(e["directory"], e["file"]))
        sources = [path]
        if "/Unity/unity_" in path:
            sources = []
            try:
                with open(path) as u:
                    for line in u:
                        m = include.match(line)
                        if m:
                            sources.append(os.path.normpath(m.group(1)))
            except OSError:
                continue
        for s in sources:
            rel = os.path.relpath(s, root)
            if rel.startswith("..") or not rel.startswith(product) or rel in entries:
                continue
            a = [x if os.path.normpath(os.path.join(e["directory"], x)) != path else s for x in clean(args)]
            entries[rel] = {"directory": e["directory"], "file": s, "arguments": a}

if wanted:
    picked, missing = {}, []
    for w in wanted:
        rel = os.path.relpath(os.path.abspath(w), root)
        if rel in entries:
            picked[rel] = entries[rel]
        else:
            missing.append(rel)
    for m in missing:
        print(f"tidy: {m} has no compile command in the build (a header, or not built here)", file=sys.stderr)
    entries = picked
with open(os.path.join(work, "compile_commands.json"), "w") as f:
    json.dump(list(entries.values()), f)
with open(os.path.join(work, "files"), "w") as f:
    for rel in sorted(entries):
        f.write(entries[rel]["file"] + "\0")
EOF

[ -s "$work/files" ] || { echo "tidy: nothing to check" >&2; exit 2; }
echo "tidy: $(tr -cd '\0' < "$work/files" | wc -c) sources, $jobs jobs" >&2
rc=0
xargs -0 -r -P "$jobs" -n 4 clang-tidy -p "$work" --quiet --extra-arg=-Wno-unknown-warning-option \
  --extra-arg=-Wno-everything < "$work/files" > "$work/out" 2>"$work/err" || rc=$?
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' \
  "$work/err" >&2 || true
cat "$work/out"
found=$(grep -cE ': (warning|error): ' "$work/out" || true)
echo "tidy: $found findings" >&2
if [ "$found" != 0 ]; then exit 1; fi
if [ "$rc" != 0 ]; then echo "tidy: clang-tidy failed (xargs exit code $rc)" >&2; exit 2; fi
