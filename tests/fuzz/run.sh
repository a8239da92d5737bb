#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build (cmake -DCMAKE_CXX_COMPILER=clang++-16 -DTRIVET_FUZZ=ON) on seed
# corpora written by FuzzSeeds from the engine's own saves.
#   tests/fuzz/run.sh <build folder> <inputs> [target ...]
# With a number of inputs (what ./test does: a short run, seed 1, on the seeds alone, so that a failure
# reproduces), each target stops after that many inputs. With 0 it runs until stopped (or -max_total_time
# in TRIVET_FUZZ_ARGS), keeping what it finds in <build folder>/fuzz-corpus/<target>; for instance
#   TRIVET_FUZZ_ARGS="-max_total_time=600 -jobs=4" tests/fuzz/run.sh build-fuzz 0 fuzz_script
# A crash leaves its input as crash-<hash> in the current folder: run the target on that file to replay it.
set -euo pipefail
build=${1:?usage: run.sh <build folder> <inputs, 0 = until stopped> [target ...]}
inputs=${2:?usage: run.sh <build folder> <inputs, 0 = until stopped> [target ...]}
shift 2
bin="$build/bin"
seeds="$build/fuzz-seeds"

rm -rf "$seeds"
"$bin/FuzzSeeds" "$seeds"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$bin"/fuzz_*; do
    targets+=("$(basename "$program")")
  done
fi

for target in "${targets[@]}"; do
  name=${target#fuzz_}
  args=(-rss_limit_mb=2048 -timeout=60 -print_final_stats=0 "-artifact_prefix=$build/")
  if [ "$inputs" -gt 0 ]; then
    # A scratch copy of the seeds: what the run adds is thrown away with it.
    work=$(mktemp -d)
    cp -r "$seeds/$name/." "$work/"
    echo "fuzz: $target, $inputs inputs"
    if ! "$bin/$target" "${args[@]}" -seed=1 -runs="$inputs" ${TRIVET_FUZZ_ARGS:-} "$work" >"$work.log" 2>&1; then
      tail -n 80 "$work.log" >&2
      rm -rf "$work" "$work.log"
      echo "fuzz: $target failed" >&2
      exit 1
    fi
    tail -n 1 "$work.log"
    rm -rf "$work" "$work.log"
  else
    mkdir -p "$build/fuzz-corpus/$target"
    "$bin/$target" "${args[@]}" ${TRIVET_FUZZ_ARGS:-} "$build/fuzz-corpus/$target" "$seeds/$name"
  fi
done
