#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer + UBSan) and runs each of
# them for a while with a fixed seed, starting from the seed inputs in fuzz/corpus/<target>:
#   scripts/fuzz.sh [seconds per target, default 30] [target ...]
# New inputs go to build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/findings/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(card_line bostra_stream eval narvel_input bostra_grid bostra_gridfile bostra_dump bostra_window narvel_session
                                    bostra_arcfile bostra_drplot bostra_flowpost bostra_meshops bostra_flowdump bostra_execute
                                    bostra_replay quenby_replay bostra_flow_questions quenby_flow_questions
                                    bostra_card_sessions quenby_card_sessions)
"$top/scripts/setup.sh"
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
dir="$top/build-fuzz"
# Only the fuzz targets and what they link, at -O1 with line tables (enough for the reports).
CXX=clang++ cmake -S "$top" -B "$dir" -DFE2D_FUZZ=ON -DFE2D_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null
build=()
for t in "${targets[@]}"; do build+=(--target "${t}_fuzz"); done
if ! cmake --build "$dir" -j "$(nproc)" "${build[@]}" > "$dir/build.log" 2>&1; then
  tail -40 "$dir/build.log"
  echo "the fuzz build failed; its log is $dir/build.log"
  exit 1
fi
mkdir -p "$dir/findings"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  # A whole session runs seconds; its child limits its own processor time.
  limit=10
  case "$t" in
    narvel_session) limit=60 ;;
    bostra_arcfile | bostra_drplot | bostra_flowpost | bostra_meshops | bostra_replay | quenby_replay) limit=40 ;;
    bostra_flow_questions | quenby_flow_questions | bostra_card_sessions | quenby_card_sessions) limit=40 ;;
  esac
  "$dir/fuzz/${t}_fuzz" -max_total_time="$secs" -seed=1 -timeout="$limit" -rss_limit_mb=2048 \
      -artifact_prefix="$dir/findings/$t-" "$dir/corpus/$t" "$top/fuzz/corpus/$t" \
      > "$dir/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -E '^Done [0-9]+ runs' "$dir/${targets[$i]}.log" || echo done)"
  else
    echo "fuzz ${targets[$i]}: FAILED, see $dir/${targets[$i]}.log"
    tail -40 "$dir/${targets[$i]}.log"
    status=1
  fi
done
exit $status
