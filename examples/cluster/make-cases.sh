#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes N variants of a model file for a parameter study, one model per case, and a table of the cases.
#
# usage: make-cases.sh [-n N] [-m MODEL] [-v stress|angle] [--from A] [--to B] [-c CYCLES] OUTDIR
#   -n N        number of cases (default 4)
#   -m MODEL    the model to vary (default: tunnel.dat beside this folder)
#   -v stress   vary the in-situ stress ratio K = Sxx / Syy (Syy and Sxy stay); default K from 0.5 to 2
#   -v angle    turn every fracture about its midpoint by an angle in degrees (counter-clockwise; its
#               length and midpoint stay); default from -15 to 30, which keeps the joints of tunnel.dat
#               clear of the tunnel (a fracture that crosses a boundary is refused by the engine)
#   --from A, --to B
#               first and last value; the N values are evenly spaced, both ends included
#   -c CYCLES   calculation cycles of every case (default: the model's own)
# OUTDIR gets case-000.dat, case-001.dat, ... and cases.csv ("case,parameter,value"), in case order.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
count=4
model="$here/../tunnel.dat"
vary=stress
from=""
to=""
cycles=""
out=""

die() { echo "make-cases: $*" >&2; exit 2; }
isNumber() { [[ "$1" =~ ^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]]; }

while [ $# -gt 0 ]; do
  case "$1" in
    -n) [ $# -ge 2 ] || die "-n needs a number"; count="$2"; shift 2 ;;
    -m) [ $# -ge 2 ] || die "-m needs a model file"; model="$2"; shift 2 ;;
    -v) [ $# -ge 2 ] || die "-v needs stress or angle"; vary="$2"; shift 2 ;;
    --from) [ $# -ge 2 ] || die "--from needs a value"; from="$2"; shift 2 ;;
    --to) [ $# -ge 2 ] || die "--to needs a value"; to="$2"; shift 2 ;;
    -c) [ $# -ge 2 ] || die "-c needs a number"; cycles="$2"; shift 2 ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    -*) die "unknown option $1 (see --help)" ;;
    *) [ -z "$out" ] || die "one output folder only"; out="$1"; shift ;;
  esac
done

[ -n "$out" ] || die "no output folder given (see --help)"
[[ "$count" =~ ^[0-9]+$ ]] && [ "$count" -ge 1 ] && [ "$count" -le 10000 ] || die "-n takes 1 to 10000, not '$count'"
[ -z "$cycles" ] || { [[ "$cycles" =~ ^[0-9]+$ ]] && [ "$cycles" -ge 1 ]; } || die "-c takes a whole number of at least 1"
[ -f "$model" ] || die "$model does not exist"
case "$vary" in
  stress) parameter=K; from="${from:-0.5}"; to="${to:-2}" ;;
  angle) parameter=angle; from="${from:--15}"; to="${to:-30}" ;;
  *) die "-v takes stress or angle, not '$vary'" ;;
esac
isNumber "$from" || die "--from takes a number, not '$from'"
isNumber "$to" || die "--to takes a number, not '$to'"
grep -q '^[[:space:]]*STRESSES' "$model" || die "$model has no STRESSES block"
if [ "$vary" = angle ] && ! grep -q '^[[:space:]]*FRACTURE' "$model"; then
  die "$model has no FRACTURE to turn"
fi

mkdir -p "$out"
echo "case,parameter,value" > "$out/cases.csv"
for ((i = 0; i < count; i++)); do
  name="$(printf 'case-%03d' "$i")"
  value="$(awk -v a="$from" -v b="$to" -v i="$i" -v n="$count" \
    'BEGIN { printf "%g", (n > 1) ? a + (b - a) * i / (n - 1) : a }')"
  # Each block is a keyword line and one value line; only the value lines of the varied blocks change.
  awk -v vary="$vary" -v value="$value" -v cycles="$cycles" -v label="$parameter = $value" '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
    {
      line = $0; sub(/\r$/, "", line)
      if (pending == "title") { print trim(line) " (" label ")"; pending = ""; next }
      if (pending == "stress") {
        split(trim(line), s, /[ \t]+/)
        if (vary == "stress") printf "%g %g %g\n", value * s[2], s[2], s[3]; else print line
        pending = ""; next
      }
      if (pending == "fracture") {
        n = split(trim(line), f, /[ \t]+/)
        if (vary == "angle" && n >= 7) {
          pi = atan2(0, -1); mx = (f[2] + f[4]) / 2; my = (f[3] + f[5]) / 2
          half = sqrt((f[4] - f[2]) ^ 2 + (f[5] - f[3]) ^ 2) / 2
          turned = atan2(f[5] - f[3], f[4] - f[2]) + value * pi / 180
          c = cos(turned) * half; d = sin(turned) * half
          printf "%d %g %g %g %g %d %d\n", f[1], mx - c, my - d, mx + c, my + d, f[6], f[7]
        } else print line
        pending = ""; next
      }
      word = toupper(trim(line))
      if (word ~ /^TITLE/) pending = "title"
      else if (word ~ /^STRESSES/) pending = "stress"
      else if (word ~ /^FRACTURE/) pending = "fracture"
      else if (word ~ /^CYCL/ && cycles != "") { print "CYCL " cycles; next }
      print line
    }' "$model" > "$out/$name.dat"
  echo "$name,$parameter,$value" >> "$out/cases.csv"
done
echo "make-cases: $count cases of $(basename "$model") ($parameter from $from to $to) in $out"
