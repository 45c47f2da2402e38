#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate and the file types compile into a MIME database that
# maps a model file (by its first line, never by ".dat" alone) and a movie file to our types.
set -euo pipefail
resources="$1"
if ! command -v desktop-file-validate >/dev/null; then
  echo "desktop-file-validate is missing (scripts/install-deps installs desktop-file-utils); skipped"
  exit 77
fi
desktop-file-validate "$resources/kelvor2d.desktop"
# desktop-file-validate passes an entry with only hints; an error-free run must also print nothing.
if [ -n "$(desktop-file-validate "$resources/kelvor2d.desktop")" ]; then
  echo "desktop-file-validate reports hints"; exit 1
fi
grep -qx 'MimeType=application/x-kelvor2d-model;application/x-kelvor2d-movie;' "$resources/kelvor2d.desktop"

if ! command -v update-mime-database >/dev/null; then
  echo "update-mime-database is missing; the file types are not checked"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$resources/kelvor2d-mime.xml" "$work/mime/packages/kelvor2d.xml"
update-mime-database "$work/mime" >/dev/null 2>&1
# ".dat" holds any data: no glob may claim it for models.
if grep -q 'x-kelvor2d-model:\*\.dat' "$work/mime/globs2"; then
  echo "every .dat file would be typed as a model:"; grep x-kelvor2d "$work/mime/globs2"; exit 1
fi
grep -q ':application/x-kelvor2d-movie:\*.mvi' "$work/mime/globs2"
grep -q 'application/x-kelvor2d-model' "$work/mime/magic"

# Files typed through the database as a file manager types them.
if ! command -v gio >/dev/null; then
  echo "gio is missing (scripts/install-deps installs libglib2.0-bin); files are not typed"
  exit 0
fi
printf '1 2 3\n4 5 6\n' > "$work/numbers.dat"
cp "$resources/../examples/tunnel.dat" "$work/tunnel.dat"
printf 'Title\nwritten by hand\nSYMMETRY\n' > "$work/by hand.dat"
printf '\003\000\000\000\377\376movie' > "$work/run.mvi"
failures=0
for case in "numbers.dat text/plain" "tunnel.dat application/x-kelvor2d-model" \
            "by hand.dat application/x-kelvor2d-model" "run.mvi application/x-kelvor2d-movie"; do
  file="${case% *}" expected="${case##* }"
  type="$(XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work" gio info -a standard::content-type "$work/$file" 2>/dev/null |
          sed -n 's/^ *standard::content-type: //p')"
  if [ "$type" != "$expected" ]; then
    echo "FAIL: $file is typed '$type', not $expected"; failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "desktop entry and file types valid"
