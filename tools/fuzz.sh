#!/usr/bin/env bash
# Runs the fuzz targets:
#   tools/fuzz.sh [SECONDS] [TARGET...]
# builds them with clang and libFuzzer (-DVASK_FUZZ=ON) in a folder of their own
# (build-fuzz/, or VASK_FUZZ_BUILD_DIR), writes the seeds of the build's seed writers, and
# runs each target for SECONDS (default 60) from its seeds, several at once, one per core
# of VASK_FUZZ_CORES (a list such as "0-3" or "2,5,7"; default every core), each pinned
# to its core. No TARGET runs every target. What a run finds (crash-*, leak-*, timeout-*,
# oom-*) and its log stay in build-fuzz/fuzz-runs/<target>/; the new inputs it made stay in
# its corpus/ there, never beside the seeds. The last lines are one a target:
#   <target>  runs N  cov N  ft N  peak N MB  ok | crash | leak | timeout | oom | slow | failed
# (oom: past 4 GiB in all, or one allocation past 300 MB, above the product's largest budget)
# then, for a slow target (one unit took a second or more, seeds included), the path of its
# slowest unit; the exit is non-zero when any target found something, was slow or could not run.
# VASK_JOBS limits the build's parallel jobs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=60
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
wanted=("$@")
build=${VASK_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${VASK_JOBS:-$(nproc 2>/dev/null || echo 2)}

# "0-3,6" -> 0 1 2 3 6
cores=()
spec=${VASK_FUZZ_CORES:-0-$(($(nproc) - 1))}
IFS=, read -ra parts <<<"$spec"
for part in "${parts[@]}"; do
  if [[ $part =~ ^([0-9]+)-([0-9]+)$ ]]; then
    for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2]; ++c)); do cores+=("$c"); done
  elif [[ $part =~ ^[0-9]+$ ]]; then
    cores+=("$part")
  else
    echo "fuzz.sh: VASK_FUZZ_CORES=$spec is no list of cores" >&2
    exit 2
  fi
done

bash "$root/tools/deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-/var/cache/velmaris-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
  export CCACHE_DIR="$HOME/.cache/velmaris-ccache"
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVASK_FUZZ=ON -DVASK_DEBUG_INFO=lines --log-level=WARNING

manifest=$build/fuzz_targets.tsv
declare -A writer_exe writer_dir target_exe target_writers target_options target_seeds
order=()
# Fields may be empty: read splits on tabs only where cut keeps every field.
while IFS= read -r line; do
  kind=$(cut -f1 <<<"$line")
  name=$(cut -f2 <<<"$line")
  if [ "$kind" = writer ]; then
    writer_exe[$name]=$(cut -f3 <<<"$line")
    writer_dir[$name]=$(cut -f4 <<<"$line")
  elif [ "$kind" = target ]; then
    target_exe[$name]=$(cut -f3 <<<"$line")
    target_writers[$name]=$(cut -f4 <<<"$line")
    target_options[$name]=$(cut -f5 <<<"$line")
    target_seeds[$name]=$(cut -f6- <<<"$line")
    order+=("$name")
  fi
done <"$manifest"

if [ ${#wanted[@]} -eq 0 ]; then
  wanted=("${order[@]}")
fi
build_targets=()
declare -A writers_needed
for t in "${wanted[@]}"; do
  if [ -z "${target_exe[$t]:-}" ]; then
    echo "fuzz.sh: no fuzz target $t (see $manifest)" >&2
    exit 2
  fi
  build_targets+=("$t")
  IFS=, read -ra ws <<<"${target_writers[$t]}"
  for w in "${ws[@]}"; do [ -n "$w" ] && writers_needed[$w]=1; done
done
for w in "${!writers_needed[@]}"; do build_targets+=("$w"); done
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}"

for w in "${!writers_needed[@]}"; do
  rm -rf "${writer_dir[$w]}"
  mkdir -p "${writer_dir[$w]}"
  "${writer_exe[$w]}" "${writer_dir[$w]}" >/dev/null
done

runs=$build/fuzz-runs
malloc_limit_mb=300
# One target on one core: its own folder, its own corpus first (libFuzzer adds what it
# finds to the first folder only), then the seeds, which are read and never written.
run_one() {
  local t=$1 core=$2
  local dir=$runs/$t
  rm -rf "$dir"
  mkdir -p "$dir/corpus"
  local seeds=()
  IFS=$'\t' read -ra seeds <<<"${target_seeds[$t]}"
  # Folders are corpora; single seed files (a shipped file a target starts from) go in
  # through -seed_inputs, as libFuzzer takes a file among its folders for a run of its own.
  local present=() files=()
  for s in "${seeds[@]}"; do
    if [ -d "$s" ]; then present+=("$s"); elif [ -f "$s" ]; then files+=("$s"); fi
  done
  local options=()
  read -ra options <<<"${target_options[$t]}"
  if [ ${#files[@]} -gt 0 ]; then
    local joined
    joined=$(IFS=,; echo "${files[*]}")
    options+=("-seed_inputs=$joined")
  fi
  # Each target runs in its folder, so that what it writes beside itself stays there. One
  # block larger than the product's largest budget (256 MiB: a picture's RGBA, a texture, a
  # disc image's chunk) is a claim nobody judged: an oom finding, however much memory is free.
  (cd "$dir" && exec taskset -c "$core" "${target_exe[$t]}" -max_total_time="$seconds" -timeout=60 \
     -report_slow_units=1 -rss_limit_mb=4096 -malloc_limit_mb="$malloc_limit_mb" -close_fd_mask=3 -print_final_stats=1 \
     -artifact_prefix="$dir/" "${options[@]}" "$dir/corpus" "${present[@]}" >"$dir/log" 2>&1)
  echo $? >"$dir/rc"
}

summary() {
  local t=$1 dir=$runs/$1
  local rc verdict line cov ft units peak
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  verdict=ok
  if compgen -G "$dir/crash-*" >/dev/null; then verdict=crash
  elif compgen -G "$dir/leak-*" >/dev/null; then verdict=leak
  elif compgen -G "$dir/timeout-*" >/dev/null; then verdict=timeout
  elif compgen -G "$dir/oom-*" >/dev/null; then verdict=oom
  elif [ "$rc" != 0 ]; then verdict=failed
  elif compgen -G "$dir/slow-unit-*" >/dev/null; then verdict=slow
  fi
  line=$(grep -E '^#[0-9]+.*cov: ' "$dir/log" | tail -1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$line")
  units=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$dir/log" | tail -1)
  peak=$(sed -nE 's/^stat::peak_rss_mb: *([0-9]+).*/\1/p' "$dir/log" | tail -1)
  printf '%-32s runs %-10s cov %-6s ft %-7s peak %-5s MB  %s\n' "$t" "${units:-?}" "${cov:-?}" "${ft:-?}" \
    "${peak:-?}" "$verdict"
  # libFuzzer writes each new slowest unit; the last one written is the slowest.
  if [ "$verdict" = slow ]; then
    local slowest seconds_taken
    slowest=$(ls -t "$dir"/slow-unit-* | head -1)
    seconds_taken=$(sed -nE 's/^Slowest unit: ([0-9]+) s:.*/\1/p' "$dir/log" | tail -1)
    printf '  slowest unit (%s s): %s\n' "${seconds_taken:-?}" "$slowest"
  fi
  [ "$verdict" = ok ]
}

echo "fuzz.sh: ${#wanted[@]} target(s), ${seconds} s each, on core(s) ${cores[*]}"
declare -A busy
next=0
while [ $next -lt ${#wanted[@]} ] || [ ${#busy[@]} -gt 0 ]; do
  for core in "${cores[@]}"; do
    if [ -n "${busy[$core]:-}" ] && ! kill -0 "${busy[$core]}" 2>/dev/null; then
      wait "${busy[$core]}" || true
      unset "busy[$core]"
    fi
    if [ -z "${busy[$core]:-}" ] && [ $next -lt ${#wanted[@]} ]; then
      run_one "${wanted[$next]}" "$core" &
      busy[$core]=$!
      next=$((next + 1))
    fi
  done
  [ ${#busy[@]} -gt 0 ] && wait -n 2>/dev/null || true
done

failed=0
for t in "${wanted[@]}"; do summary "$t" || failed=$((failed + 1)); done
echo "fuzz.sh: ${#wanted[@]} target(s), $failed with findings or failures (logs and findings in $runs/)"
[ $failed -eq 0 ]
