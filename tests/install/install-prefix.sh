#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a fresh prefix gives programs that run from there on the prefix's libraries, never on
# the build tree's, with the help, the listed examples (nothing else of that folder) and desktop files in
# place; the installed program keeps its information log in the user's configuration folder.
set -euo pipefail
build="$1"
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
prefix="$(mktemp -d)"
# What a run of an example leaves in the source folder (a movie beside the model) is not installed.
stray="$source_dir/examples/.install-test-$$.mvi"
trap 'rm -rf "$prefix"; rm -f "$stray"' EXIT
: > "$stray" 2>/dev/null || stray=""
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="./README.md
./borehole-half.dat
./borehole.dat
./cluster/make-cases.sh
./cluster/parallel-cases.sh
./cluster/slurm-cases.sbatch
./library/tips.cpp
./site.dat
./site.dxf
./tunnel-joints.dat
./tunnel.dat"
installed="$(cd "$prefix/share/kelvor2d/examples" && find . \( -type f -o -type l \) | LC_ALL=C sort)"
if [ "$installed" != "$expected" ]; then
  echo "the examples installed are not the listed ones:"; diff <(echo "$expected") <(echo "$installed") || true; exit 1
fi
[ -x "$prefix/share/kelvor2d/examples/cluster/make-cases.sh" ] || { echo "the cluster scripts lost their mode"; exit 1; }

for f in bin/Kelvor2D bin/k2dplot bin/help/Kelvor2D.qhc bin/help/Kelvor2D.qch share/kelvor2d/installed \
         share/kelvor2d/examples/tunnel.dat share/applications/kelvor2d.desktop \
         share/icons/hicolor/scalable/apps/kelvor2d.svg share/icons/hicolor/128x128/apps/kelvor2d.png \
         share/mime/packages/kelvor2d.xml; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The licence and the README, each the source tree's own.
for f in LICENSE README.md; do
  cmp -s "$source_dir/$f" "$prefix/share/doc/kelvor2d/$f" || { echo "not installed as in the source: share/doc/kelvor2d/$f"; exit 1; }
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
for lib in libkelvor.so libkelvor_sim.so libSabrel.so libk2d_platform.so libk2d_platform_qt.so libk2d_device.so libk2d_device_qt.so libk2d_device_metafile.so; do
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

# A program of the user's own, built on the installed engine library alone, runs an example.
if command -v g++ >/dev/null 2>&1; then
  # A library built with the sanitizers needs a program built with them too (their run time comes first).
  sanitizers=()
  sim_libs="$(env -u LD_LIBRARY_PATH ldd "$prefix/lib/libkelvor_sim.so")"
  grep -q libasan <<<"$sim_libs" && sanitizers+=(-fsanitize=address)
  grep -q libubsan <<<"$sim_libs" && sanitizers+=(-fsanitize=undefined)
  grep -q libtsan <<<"$sim_libs" && sanitizers+=(-fsanitize=thread)
  g++ -std=c++20 -Wall -Wextra -Werror "${sanitizers[@]}" "$prefix/share/kelvor2d/examples/library/tips.cpp" \
    -I "$prefix/include/kelvor2d" -L "$prefix/lib" -Wl,-rpath,"$prefix/lib" -lkelvor_sim -o "$prefix/case/tips"
  tips="$(env -u LD_LIBRARY_PATH "$prefix/case/tips" "$prefix/case/tunnel.dat" 2)"
  grep -q '^cycle 2: ' <<<"$tips" || { echo "the library example did not run two cycles:"; echo "$tips"; exit 1; }
  if env -u LD_LIBRARY_PATH ldd "$prefix/case/tips" | grep -q 'libQt6'; then echo "the library example loads Qt"; exit 1; fi
fi

# The installed program writes its information log into the user's configuration folder, not into the
# shared bin folder (the log is made when the frame is; the program is ended once it is there).
mkdir "$prefix/home"
env -u LD_LIBRARY_PATH -u KELVOR2D_HOME -u XDG_CONFIG_HOME HOME="$prefix/home" QT_QPA_PLATFORM=offscreen \
  KELVOR2D_NO_SPLASH=1 "$prefix/bin/Kelvor2D" >/dev/null 2>&1 &
program=$!
for _ in $(seq 100); do
  [ -f "$prefix/home/.config/kelvor2d/Kelvor2D_Info.TXT" ] && break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
[ -f "$prefix/home/.config/kelvor2d/Kelvor2D_Info.TXT" ] || { echo "no information log in ~/.config/kelvor2d"; exit 1; }
if ls "$prefix/bin" | grep -q 'Kelvor2D_Info\|Kelvor2D\.INI'; then echo "settings or log written into PREFIX/bin"; exit 1; fi
echo "installed into $prefix and ran from there"
