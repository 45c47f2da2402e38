#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One case of a parameter study per Slurm array task: task i runs the i-th model (in name order) of
# CASEDIR with k2dplot run and renders the last frame of its movie with k2dplot render.
#
# usage: sbatch --array=0-N slurm-cases.sbatch CASEDIR [CYCLES]
#        (N = number of cases - 1; "--array=0-99%10" runs at most ten at a time)
#   CASEDIR  folder of model files (*.dat) on a file system every node sees
#   CYCLES   run each case for this many cycles (default: the cycle count in its model file)
# Environment: K2DPLOT (else k2dplot from PATH), K2D_SIZE (figure size, default 1200x900), K2D_FORMAT
# (png, svg, pdf, emf or wmf; default png), K2D_RENDER (render options, default
# "--field smax --image --contours --colorbar --legend").
# Writes CASEDIR/NAME.mvi, NAME.FORMAT and NAME.log, as parallel-cases.sh does.
# Without Slurm, one task by hand: SLURM_ARRAY_TASK_ID=0 bash slurm-cases.sbatch CASEDIR
#
#SBATCH --job-name=k2d-cases
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=01:00:00
#SBATCH --output=k2d-cases-%A_%a.out
set -euo pipefail

die() { echo "slurm-cases: $*" >&2; exit 2; }

[ $# -ge 1 ] && [ $# -le 2 ] || die "usage: sbatch --array=0-N slurm-cases.sbatch CASEDIR [CYCLES]"
dir="$1"
cycles="${2:-}"
task="${SLURM_ARRAY_TASK_ID:-}"
[ -n "$task" ] || die "SLURM_ARRAY_TASK_ID is not set: submit with sbatch --array=0-N, or set it by hand"
[[ "$task" =~ ^[0-9]+$ ]] || die "SLURM_ARRAY_TASK_ID must be a whole number, not '$task'"
[ -d "$dir" ] || die "$dir is not a folder"
[ -z "$cycles" ] || { [[ "$cycles" =~ ^[0-9]+$ ]] && [ "$cycles" -ge 1 ]; } || die "CYCLES must be a whole number of at least 1"
size="${K2D_SIZE:-1200x900}"
format="${K2D_FORMAT:-png}"
[[ "$size" =~ ^[0-9]+[xX][0-9]+$ ]] || die "K2D_SIZE takes WIDTHxHEIGHT, not '$size'"
case "$format" in png|svg|pdf|emf|wmf) ;; *) die "K2D_FORMAT takes png, svg, pdf, emf or wmf, not '$format'" ;; esac
read -r -a render <<< "${K2D_RENDER:---field smax --image --contours --colorbar --legend}"

# sbatch runs a copy of this script from its spool folder, so k2dplot is found by name, not beside it.
k2dplot="${K2DPLOT:-$(command -v k2dplot || true)}"
[ -n "$k2dplot" ] && [ -x "$k2dplot" ] || die "k2dplot not found: put it on PATH or set K2DPLOT"

# Name order is the same on every node (LC_ALL=C), so task i always means the same case.
shopt -s nullglob
export LC_ALL=C
cases=("$dir"/*.dat)
[ ${#cases[@]} -gt 0 ] || die "no model files (*.dat) in $dir"
[ "$task" -lt ${#cases[@]} ] || die "task $task has no case: $dir holds ${#cases[@]} (tasks 0 to $((${#cases[@]} - 1)))"
model="${cases[$task]}"
stem="${model%.*}"

# Slurm confines the task to its CPUs; the engine uses those, and the linear algebra is told the same.
export OPENBLAS_NUM_THREADS="${SLURM_CPUS_PER_TASK:-1}"
echo "slurm-cases: task $task of job ${SLURM_ARRAY_JOB_ID:-(by hand)}: $model on $(hostname)"
{
  "$k2dplot" run "$model" --movie "$stem.mvi" ${cycles:+--cycles "$cycles"} &&
    QT_QPA_PLATFORM=offscreen "$k2dplot" render "$stem.mvi" --out "$stem.$format" --size "$size" "${render[@]}"
} > "$stem.log" 2>&1 || { echo "slurm-cases: $model failed; see $stem.log" >&2; tail -n 5 "$stem.log" >&2; exit 1; }
echo "slurm-cases: wrote $stem.mvi and $stem.$format"
