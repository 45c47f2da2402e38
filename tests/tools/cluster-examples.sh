#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cluster examples work as the user guide tells: the case generator writes the variants, GNU parallel
# runs four cases and renders four figures, and the Slurm script run by hand for tasks 0 and 1 does its two.
# usage: cluster-examples.sh K2DPLOT EXAMPLES_DIR
set -euo pipefail
k2dplot="$(realpath "$1")"
examples="$(realpath "$2")"
cluster="$examples/cluster"
if ! command -v parallel >/dev/null; then
  echo "GNU parallel is not installed (scripts/install-deps installs it): skipped"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export K2DPLOT="$k2dplot" KELVOR2D_HOME="$work/home"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Width and height of a PNG from its header, or nothing when the file is not a PNG.
pngSize() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 0
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }')
  echo "${w}x${h}"
}

# Generator: four stress ratios from 0.5 to 2 over the example's Syy of -2e7; the other blocks unchanged.
"$cluster/make-cases.sh" -n 4 -c 2 "$work/stress" >/dev/null
[ "$(cat "$work/stress/cases.csv")" = "$(printf 'case,parameter,value\ncase-000,K,0.5\ncase-001,K,1\ncase-002,K,1.5\ncase-003,K,2')" ] ||
  fail "cases.csv: $(cat "$work/stress/cases.csv")"
expected=("-1e+07 -2e+07 0" "-2e+07 -2e+07 0" "-3e+07 -2e+07 0" "-4e+07 -2e+07 0")
for i in 0 1 2 3; do
  f="$work/stress/case-00$i.dat"
  [ "$(grep -A1 '^STRESSES' "$f" | tail -n 1)" = "${expected[$i]}" ] || fail "$f stresses: $(grep -A1 '^STRESSES' "$f")"
  grep -qx 'CYCL 2' "$f" || fail "$f has no CYCL 2"
  [ "$(grep -c '^FRACTURE' "$f")" = 2 ] || fail "$f lost a fracture"
  "$k2dplot" model "$f" --json >/dev/null || fail "$f does not read back as a model"
done
# Joint angles: turned by 90 degrees a fracture keeps its midpoint and length and stands at right angles
# to where it was (the first joint of the example runs from (2.2, -0.6) to (3, 0.6)).
"$cluster/make-cases.sh" -n 3 -v angle --from 0 --to 90 "$work/angle" >/dev/null
grep -A1 '^FRACTURE' "$work/angle/case-002.dat" | sed -n 2p | awk '{
  if (($2 + $4 - 5.2) ^ 2 > 1e-8 || ($3 + $5) ^ 2 > 1e-8) exit 1
  if ((($4 - $2) ^ 2 + ($5 - $3) ^ 2 - 0.8 ^ 2 - 1.2 ^ 2) ^ 2 > 1e-8) exit 1
  if ((($4 - $2) * 0.8 + ($5 - $3) * 1.2) ^ 2 > 1e-8) exit 1 }' ||
  fail "turned fracture: $(grep -A1 '^FRACTURE' "$work/angle/case-002.dat" | sed -n 2p)"
if "$cluster/make-cases.sh" -n 0 "$work/none" 2>/dev/null; then fail "-n 0 was accepted"; fi

# GNU parallel: four cases, two at a time, four PNGs of the size asked for, every job in the table.
"$cluster/parallel-cases.sh" -j 2 -s 480x360 "$work/stress" > "$work/parallel.out" 2>&1 ||
  { cat "$work/parallel.out" "$work"/stress/*.log; fail "parallel-cases.sh failed"; }
for i in 0 1 2 3; do
  png="$work/stress/case-00$i.png"
  [ -f "$work/stress/case-00$i.mvi" ] || fail "no movie for case $i"
  [ "$(pngSize "$png")" = 480x360 ] || { cat "$work/stress/case-00$i.log"; fail "$png is not a 480x360 PNG"; }
done
[ "$(awk 'NR > 1 && $7 == 0' "$work/stress/joblog.txt" | wc -l)" = 4 ] || fail "joblog: $(cat "$work/stress/joblog.txt")"
# A case that cannot run is reported and counted; the others still render.
mkdir "$work/broken"
cp "$work/stress/case-000.dat" "$work/broken/good.dat"
printf 'not a model\n' > "$work/broken/broken.dat"
status=0
"$cluster/parallel-cases.sh" -j 2 -s 300x200 "$work/broken" > "$work/broken.out" 2>&1 || status=$?
[ "$status" = 1 ] || { cat "$work/broken.out"; fail "a broken case gave status $status, not 1"; }
grep -q 'FAILED broken' "$work/broken.out" || fail "the broken case is not named: $(cat "$work/broken.out")"
[ "$(pngSize "$work/broken/good.png")" = 300x200 ] || fail "the good case beside a broken one did not render"

# Slurm by hand: tasks 0 and 1 of a fresh set; a task past the last case and a missing task id are refused.
"$cluster/make-cases.sh" -n 2 -v angle "$work/slurm" >/dev/null
for task in 0 1; do
  SLURM_ARRAY_TASK_ID=$task K2D_SIZE=640x400 bash "$cluster/slurm-cases.sbatch" "$work/slurm" 2 > "$work/slurm$task.out" 2>&1 ||
    { cat "$work/slurm$task.out"; fail "slurm task $task failed"; }
  [ -f "$work/slurm/case-00$task.mvi" ] || fail "slurm task $task wrote no movie"
  [ "$(pngSize "$work/slurm/case-00$task.png")" = 640x400 ] || fail "slurm task $task: no 640x400 PNG"
done
status=0
SLURM_ARRAY_TASK_ID=2 bash "$cluster/slurm-cases.sbatch" "$work/slurm" > "$work/slurm2.out" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q 'task 2 has no case' "$work/slurm2.out" || fail "task 2 of 2 cases: $(cat "$work/slurm2.out")"
status=0
env -u SLURM_ARRAY_TASK_ID bash "$cluster/slurm-cases.sbatch" "$work/slurm" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "no task id gave status $status, not 2"
echo "cluster examples: generator, GNU parallel and Slurm by hand all passed"
