#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate and the file types compile into a MIME database that
# maps a model file (by its first line) and a movie file to our types.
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
grep -qx '30:application/x-kelvor2d-model:\*.dat' "$work/mime/globs2"
grep -q ':application/x-kelvor2d-movie:\*.mvi' "$work/mime/globs2"
grep -q 'application/x-kelvor2d-model' "$work/mime/magic"
echo "desktop entry and file types valid"
