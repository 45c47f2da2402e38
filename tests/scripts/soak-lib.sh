#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak's process sampling survives processes that end while they are looked at, and its X server takes
# a display that no other server holds.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/lib/soak.sh"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

read -r rss fds hwm <<<"$(proc_sample $$)"
[[ "$rss" =~ ^[0-9]+$ && "$fds" =~ ^[0-9]+$ && "$hwm" =~ ^[0-9]+$ ]] || fail "a live process gives '$rss $fds $hwm'"

sleep 0 & gone=$!
wait "$gone"
[ -z "$(proc_sample "$gone")" ] || fail "a process that has ended gives numbers"

# Processes ending while they are sampled, many times over: the caller (under set -e and pipefail) goes on.
for i in $(seq 200); do
  sleep 0.00$((i % 3)) & p=$!
  while kill -0 "$p" 2>/dev/null; do
    sample=$(proc_sample "$p")
    [ -z "$sample" ] || [[ "$sample" =~ ^[0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "half a sample: '$sample'"
  done
  wait "$p" || true
done

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  work=$(mktemp -d)
  mkdir "$work/a" "$work/b"
  trap 'kill "${first:-}" "${second:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  start_xvfb "$work/a" || fail "the first X server did not start"
  first=$XVFB_PID first_display=$XVFB_DISPLAY
  start_xvfb "$work/b" || fail "a second X server did not start while the first holds its display"
  second=$XVFB_PID
  [ "$first_display" != "$XVFB_DISPLAY" ] || fail "both servers report display $XVFB_DISPLAY"
  for d in "$first_display" "$XVFB_DISPLAY"; do
    DISPLAY=$d xdotool getdisplaygeometry >/dev/null 2>&1 || fail "nothing answers on $d"
  done
else
  echo "Xvfb or xdotool missing: the display part is not checked"
fi
[ "$failed" -eq 0 ] && echo "soak helpers: ok"
exit "$failed"
