#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every model of a folder on this machine with GNU parallel, then renders a figure of each run.
#
# usage: parallel-cases.sh [-j JOBS] [-t THREADS] [-c CYCLES] [-s WxH] [-o png|svg|pdf|emf|wmf] CASEDIR
#                          [-- RENDER OPTIONS]
#   -j JOBS     cases at a time (default: the CPUs this process may use, divided by THREADS)
#   -t THREADS  CPUs each case may use (default 1); every running case is pinned to CPUs of its own
#   -c CYCLES   run each case for this many cycles (default: the cycle count in its model file)
#   -s WxH      figure size in pixels (default 1200x900)
#   -o FORMAT   figure format (default png)
#   RENDER OPTIONS
#               handed to k2dplot render in place of the default
#               --field smax --image --contours --colorbar --legend
# For each CASEDIR/NAME.dat it writes NAME.mvi (the movie), NAME.FORMAT (the last frame) and NAME.log
# (what k2dplot printed), and CASEDIR/joblog.txt (GNU parallel's table of the jobs: run time, exit status).
# k2dplot is taken from $K2DPLOT, else from PATH, else from the build or install tree this script is in.
# Exit status: 0 when every case ran and rendered, else the number of cases that failed (1 to 101), or
# above 101 when GNU parallel itself stopped (signal or error).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
jobs=""
threads=1
cycles=""
size=1200x900
format=png
dir=""
render=(--field smax --image --contours --colorbar --legend)

die() { echo "parallel-cases: $*" >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || die "-j needs a number"; jobs="$2"; shift 2 ;;
    -t) [ $# -ge 2 ] || die "-t needs a number"; threads="$2"; shift 2 ;;
    -c) [ $# -ge 2 ] || die "-c needs a number"; cycles="$2"; shift 2 ;;
    -s) [ $# -ge 2 ] || die "-s needs WxH"; size="$2"; shift 2 ;;
    -o) [ $# -ge 2 ] || die "-o needs a format"; format="$2"; shift 2 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    --) shift; render=("$@"); break ;;
    -*) die "unknown option $1 (see --help)" ;;
    *) [ -z "$dir" ] || die "one case folder only"; dir="$1"; shift ;;
  esac
done

[ -n "$dir" ] || die "no case folder given (see --help)"
[ -d "$dir" ] || die "$dir is not a folder"
[[ "$threads" =~ ^[0-9]+$ ]] && [ "$threads" -ge 1 ] || die "-t takes a whole number of at least 1"
[ -z "$jobs" ] || { [[ "$jobs" =~ ^[0-9]+$ ]] && [ "$jobs" -ge 1 ]; } || die "-j takes a whole number of at least 1"
[ -z "$cycles" ] || { [[ "$cycles" =~ ^[0-9]+$ ]] && [ "$cycles" -ge 1 ]; } || die "-c takes a whole number of at least 1"
[[ "$size" =~ ^[0-9]+[xX][0-9]+$ ]] || die "-s takes WIDTHxHEIGHT, not '$size'"
case "$format" in png|svg|pdf|emf|wmf) ;; *) die "-o takes png, svg, pdf, emf or wmf, not '$format'" ;; esac
command -v parallel >/dev/null || die "GNU parallel is not installed (Debian package 'parallel')"

k2dplot="${K2DPLOT:-}"
if [ -z "$k2dplot" ]; then
  for candidate in "$(command -v k2dplot || true)" "$here/../../build/bin/k2dplot" "$here/../../../../bin/k2dplot"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then k2dplot="$candidate"; break; fi
  done
fi
[ -n "$k2dplot" ] && [ -x "$k2dplot" ] || die "k2dplot not found: put it on PATH or set K2DPLOT"
k2dplot="$(realpath "$k2dplot")"

shopt -s nullglob
cases=("$dir"/*.dat)
[ ${#cases[@]} -gt 0 ] || die "no model files (*.dat) in $dir"

# The CPUs this process may use, one per line; slot s of parallel gets the s-th group of THREADS of them.
cpus=()
while IFS= read -r cpu; do cpus+=("$cpu"); done < <(
  sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
    awk -F- 'NF == 2 { for (c = $1; c <= $2; c++) print c; next } NF == 1 && $1 != "" { print $1 }')
[ ${#cpus[@]} -gt 0 ] || cpus=($(seq 0 $(($(nproc) - 1))))
[ -n "$jobs" ] || jobs=$(( ${#cpus[@]} / threads > 0 ? ${#cpus[@]} / threads : 1 ))
[ "$jobs" -le ${#cases[@]} ] || jobs=${#cases[@]}
pin=""
if command -v taskset >/dev/null && [ $((jobs * threads)) -le ${#cpus[@]} ]; then pin=1; fi

# One case: run the model, then draw the last frame of its movie. Arguments: the model, the job slot.
run_case() {
  local model="$1" slot="$2" stem="${1%.*}" cpuList="" first i
  local wrap=()
  if [ -n "$K2D_PIN" ]; then
    first=$(( (slot - 1) * K2D_THREADS ))
    for ((i = first; i < first + K2D_THREADS; i++)); do cpuList+="${cpuList:+,}${K2D_CPUS[i]}"; done
    wrap=(taskset -c "$cpuList")
  fi
  {
    echo "case $model on CPU ${cpuList:-(any)}"
    OPENBLAS_NUM_THREADS="$K2D_THREADS" "${wrap[@]}" "$K2D_K2DPLOT" run "$model" --movie "$stem.mvi" \
      ${K2D_CYCLES:+--cycles "$K2D_CYCLES"} &&
      QT_QPA_PLATFORM=offscreen "$K2D_K2DPLOT" render "$stem.mvi" --out "$stem.$K2D_FORMAT" --size "$K2D_SIZE" \
        "${K2D_RENDER[@]}"
  } > "$stem.log" 2>&1
}
export -f run_case
# Arrays cannot be exported; they travel as words and are split again in the job's shell.
export K2D_K2DPLOT="$k2dplot" K2D_THREADS="$threads" K2D_CYCLES="$cycles" K2D_SIZE="$size" K2D_FORMAT="$format"
export K2D_PIN="$pin" K2D_CPUS_WORDS="${cpus[*]}" K2D_RENDER_WORDS="${render[*]}"

echo "parallel-cases: ${#cases[@]} cases in $dir, $jobs at a time, $threads CPU(s) each, with $k2dplot"
status=0
PARALLEL_SHELL=bash parallel --jobs "$jobs" --joblog "$dir/joblog.txt" --halt never --line-buffer \
  'K2D_CPUS=($K2D_CPUS_WORDS); K2D_RENDER=($K2D_RENDER_WORDS); run_case {} {%} && echo "done {/.}" || { echo "FAILED {/.}: see {.}.log"; false; }' \
  ::: "${cases[@]}" || status=$?
if [ "$status" -eq 0 ]; then
  echo "parallel-cases: all ${#cases[@]} cases done; figures are $dir/*.$format"
elif [ "$status" -le 101 ]; then
  echo "parallel-cases: $status case(s) failed (the table is $dir/joblog.txt)" >&2
else
  echo "parallel-cases: GNU parallel ended with status $status (the table is $dir/joblog.txt)" >&2
fi
exit "$status"
