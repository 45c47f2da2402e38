#!/usr/bin/env bash
# cmake --install into a fresh prefix gives programs that run from there on the prefix's libraries, never on
# the build tree's, with the help, examples and desktop files in place.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/Kelvor2D bin/k2dplot bin/help/Kelvor2D.qhc bin/help/Kelvor2D.qch \
         share/kelvor2d/examples/tunnel.dat share/applications/kelvor2d.desktop \
         share/icons/hicolor/scalable/apps/kelvor2d.svg share/icons/hicolor/128x128/apps/kelvor2d.png \
         share/mime/packages/kelvor2d.xml; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# No path into the build tree may remain in the installed programs and libraries.
for f in "$prefix"/bin/Kelvor2D "$prefix"/bin/k2dplot "$prefix"/lib/*.so*; do
  [ -L "$f" ] && continue
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    echo "$f keeps a run path into the build tree:"; readelf -d "$f" | grep -E 'R(UN)?PATH'; exit 1
  fi
done

# Every project library of the program resolves to the prefix's lib folder. LD_LIBRARY_PATH is cleared so
# that only the run path decides.
libs="$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/Kelvor2D")"
if grep -q 'not found' <<<"$libs"; then echo "$libs"; exit 1; fi
for lib in libkelvor.so libSabrel.so libk2d_platform.so libk2d_platform_qt.so libk2d_platform_metafile.so; do
  line="$(grep -F "$lib " <<<"$libs" || true)"
  # ldd prints the run path as found ($ORIGIN expanded to bin/../lib); compare the resolved folder.
  path="$(sed -n 's/.*=> \(\S*\) .*/\1/p' <<<"$line")"
  if [ -z "$path" ] || [ "$(realpath "$(dirname "$path")")" != "$(realpath "$prefix/lib")" ]; then
    echo "$lib is not taken from $prefix/lib: '${line}'"; echo "$libs"; exit 1
  fi
done
if grep -qF "$build" <<<"$libs"; then echo "a library comes from the build tree:"; echo "$libs"; exit 1; fi

# The installed tool runs and reads an installed example.
env -u LD_LIBRARY_PATH "$prefix/bin/k2dplot" help >/dev/null
env -u LD_LIBRARY_PATH "$prefix/bin/k2dplot" model "$prefix/share/kelvor2d/examples/tunnel.dat" --json >/dev/null
# The installed engine runs an installed example, and the movie renders to a figure.
mkdir "$prefix/case"
cp "$prefix/share/kelvor2d/examples/tunnel.dat" "$prefix/case/"
env -u LD_LIBRARY_PATH "$prefix/bin/k2dplot" run "$prefix/case/tunnel.dat" --cycles 1 >/dev/null
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$prefix/bin/k2dplot" render "$prefix/case/tunnel.mvi" \
  --out "$prefix/case/tunnel.png" >/dev/null
[ -s "$prefix/case/tunnel.png" ] || { echo "no figure rendered"; exit 1; }
echo "installed into $prefix and ran from there"
