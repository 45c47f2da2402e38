# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers of scripts/soak, sourced (and by its test). Each is safe under `set -euo pipefail`: a process that
# ends while it is being looked at yields nothing rather than ending the caller.

# "RSS_KB HANDLES HWM_KB" of a running process, or nothing when it is gone (or goes while it is read).
proc_sample() {
  local status rss hwm fds
  status=$(cat "/proc/$1/status" 2>/dev/null) || return 0
  rss=$(awk '/^VmRSS:/ {print $2}' <<<"$status")
  hwm=$(awk '/^VmHWM:/ {print $2}' <<<"$status")
  # Counted by the shell: a listing of a folder that vanished would fail the pipeline.
  local entries=("/proc/$1/fd/"*)
  [ -e "${entries[0]}" ] || return 0
  fds=${#entries[@]}
  # Still there after the count: the numbers belong to one live process.
  [ -d "/proc/$1" ] || return 0
  [ -n "$rss" ] && [ -n "$hwm" ] || return 0
  echo "$rss $fds $hwm"
}

# Starts Xvfb on a display no other server holds (the server picks it and tells it through -displayfd).
# Sets XVFB_PID and XVFB_DISPLAY (":N"); returns 1 when it does not come up within ten seconds.
start_xvfb() {
  local work=$1 fdfile="$1/xvfb.display" i
  : >"$fdfile"
  Xvfb -displayfd 9 -screen 0 1600x1000x24 -nolisten tcp 9>"$fdfile" >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for i in $(seq 100); do
    if [ -s "$fdfile" ] && grep -q '^[0-9]' "$fdfile"; then
      XVFB_DISPLAY=":$(head -n 1 "$fdfile" | tr -dc 0-9)"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
