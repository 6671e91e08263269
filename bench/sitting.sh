#!/usr/bin/env bash
# One sitting of every benchmark, each row with its goal: every row pinned to one core (the
# hub's smear to two, and the rows that drive the device or a worker thread to two: our
# threads on one, the driver's on the other), three repetitions, median and spread, with
# the calibration walks run just before each benchmark so that a slower host shows beside
# the row it slowed: one within the caches, one through memory (for the rows that start
# from it). Each benchmark prints its goals' verdicts ("goal met: ...", "goal missed: ...",
# "goal none: ROW" for a row no goal reads), a ratio goal judged against its reference row
# of the same run (most against the calibration the benchmark runs itself, BM_Calibration,
# which each filter keeps); they follow each table in the summary. The load is written at
# the start and the end.
#   bench/sitting.sh [build folder] [output folder] [core] [second core]
# e.g. `xvfb-run -a bench/sitting.sh build /tmp/sitting-1 13 14` (the studio's rows draw in
# a window). Each benchmark's table is its own file in the output folder; summary.txt has
# them all in order.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)/bench
out=${2:-$(mktemp -d /tmp/vask-sitting.XXXXXX)}
core=${3:-13}
pair=${4:-$((core + 1))}
mkdir -p "$out"
summary="$out/summary.txt"
: >"$summary"
reps=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)

note() { echo "$*" | tee -a "$summary"; }

# run NAME CORES [VAR=VALUE...] BINARY [ARGS...]: the calibration, then the benchmark; the
# benchmark's own standard output (a battle log with VASK_BATTLE_LOG) is thrown away, its
# table kept.
run() {
  local name=$1 cores=$2
  shift 2
  local vars=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do vars+=("$1"); shift; done
  local binary=$1
  shift
  note "== $name ($(date +%H:%M:%S), cores $cores)"
  taskset -c "$core" "$build/small_game_bench" --benchmark_filter='^BM_Calibration' "${reps[@]}" \
    --benchmark_out="$out/$name.calibration.txt" --benchmark_out_format=console >/dev/null 2>&1
  grep -E '_(median|cv) ' "$out/$name.calibration.txt" | sed 's/^/  calibration: /' | tee -a "$summary"
  env "${vars[@]}" taskset -c "$cores" "$build/$binary" "${reps[@]}" "$@" \
    --benchmark_out="$out/$name.txt" --benchmark_out_format=console >/dev/null 2>"$out/$name.stderr"
  local rc=$?
  [ $rc -eq 0 ] || note "  exit $rc (see $name.stderr)"
  grep -E '_(median|cv|stddev) |ERROR|SKIP' "$out/$name.txt" | tee -a "$summary"
  grep -E '^(goal |error: )' "$out/$name.stderr" | sed 's/^/  /' | tee -a "$summary"
}

note "sitting from $build, $(date -u '+%Y-%m-%d %H:%M') UTC, commit $(git -C "$root" rev-parse --short HEAD)"
note "load at the start: $(uptime)"

run small_game "$core,$pair" small_game_bench --benchmark_filter='FieldFrame48|BattleTurn|RoomChange|Opening|SaveLoaded|^BM_Calibration$'
run small_game_log "$core,$pair" VASK_BATTLE_LOG=1 small_game_bench --benchmark_filter='BattleTurn|^BM_Calibration$'
run battle_turn "$core" battle_turn_bench
run battle_turn_log "$core" VASK_BATTLE_LOG=1 battle_turn_bench
run gx_vertex "$core" gx_vertex_bench
run gx_decode "$core" gx_decode_bench
run mixer "$core" mixer_bench
run lzss "$core" lzss_bench
run fibre "$core" fibre_bench
run kx_heap "$core" kx_heap_bench
run kx_vm "$core" kx_vm_bench
run kx_gfx "$core" kx_gfx_bench
run ws_machine "$core" ws_machine_bench
run trainer_ai "$core" trainer_ai_bench
run msg_frame "$core" msg_frame_bench
run kpl_frame "$core" kpl_frame_bench
run kpl_tev_compile "$core" kpl_tev_compile_bench
run shader_gen "$core" shader_gen_bench
run field_collision "$core" field_collision_bench
run particle_field "$core" particle_field_bench
run texture_pack "$core" texture_pack_bench
run texture_decode "$core" texture_decode_bench
run frame_keep "$core" frame_keep_bench
run pipeline_cache "$core" pipeline_cache_bench
run pipeline_start "$core,$pair" pipeline_start_bench
run smooth_planner "$core,$pair" smooth_planner_bench
run thp_decode "$core" thp_decode_bench
run disc_read "$core" disc_read_bench
run sha1 "$core" sha1_bench
run game_data "$core" game_data_bench
run saves "$core" saves_bench
run report "$core" report_bench
run input "$core" input_bench
run controls "$core,$pair" controls_bench
run settings "$core" settings_bench
run hub "$core,$pair" hub_bench
run ui_doc "$core" ui_doc_bench
run ui_render "$core" ui_render_bench
run ui_share "$core,$pair" ui_share_bench
run ui_text "$core" ui_text_bench
run names "$core" names_bench
run debug_hooks "$core" debug_hooks_bench
run debug_logs "$core" debug_logs_bench
run smooth_tags "$core" smooth_tags_bench
run title_pictures "$core" title_pictures_bench
run text_engine "$core" text_engine_bench
run labels "$core,$pair" labels_bench
run studio_list "$core,$pair" studio_list_bench
run studio_search "$core" studio_search_bench
run studio_tables "$core" studio_tables_bench
run studio_model "$core" studio_model_bench
run studio_particles "$core" studio_particles_bench
run studio_front "$core,$pair" studio_front_bench
run studio_canvas "$core,$pair" studio_canvas_bench
run studio_view "$core,$pair" studio_view_bench
run studio_view_moves "$core,$pair" studio_view_moves_bench

note "load at the end: $(uptime)"
