#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Kelvor2D's command line: a file that is not there, a folder, a name that is not UTF-8, too many arguments. Each ends at once with
# status 2 and says why, before any window opens. Usage: kelvor2d-arguments.sh BUILD_DIR
set -u
program="$1/bin/Kelvor2D"
[ -x "$program" ] || { echo "Kelvor2D is not built at $program"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen KELVOR2D_HOME="$work"
mkdir "$work/Ölfeld 2 'alt'"
: > "$work/a.dat"
failures=0

expect() { # expect MESSAGE ARGUMENTS...
    message="$1"
    shift
    timeout 20 "$program" "$@" > "$work/out" 2>&1
    status=$?
    if [ "$status" -ne 2 ] || ! grep -qF -- "$message" "$work/out"; then
        echo "FAIL: Kelvor2D $*: status $status, output:"
        cat "$work/out"
        failures=$((failures + 1))
    fi
}

expect "Kelvor2D: $work/none ä.dat is not a file" "$work/none ä.dat"
expect "Kelvor2D: $work/Ölfeld 2 'alt' is not a file" "$work/Ölfeld 2 'alt'"
latin1="$work/tunnel$(printf '\344').dat" # a name whose bytes are not UTF-8
: > "$latin1"
expect "Kelvor2D: the name of $latin1 is not UTF-8 text; rename the file to open it" "$latin1"
expect "usage: Kelvor2D [--no-splash] [model, saved run or movie file]" "$work/a.dat" "$work/a.dat"
# --version answers on stdout with status 0, before any window opens: the version, then the licence line.
version="$(timeout 20 "$program" --version 2>"$work/err")"
status=$?
licence="Kelvor2D is free software under the GNU GPL, version 3 or later"
if [ "$status" -ne 0 ] || ! printf '%s\n' "$version" | sed -n 1p | grep -qE '^Kelvor2D [0-9]+\.[0-9]+\.[0-9]+$' \
   || [ "$(printf '%s\n' "$version" | sed -n '2,$p')" != "$licence" ] || [ -s "$work/err" ]; then
    echo "FAIL: Kelvor2D --version: status $status, stdout '$version', stderr:"
    cat "$work/err"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "Kelvor2D refuses bad arguments with status 2 and a message"
exit "$failures"
