#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION: builds the Debian package from the build tree into a
# scratch folder, checks its control fields and contents, unpacks it and runs the programs.
set -euo pipefail
build_dir=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
shopt -s nullglob
debs=("$scratch"/out/korlan_"$version"_*.deb)
[[ ${#debs[@]} -eq 1 ]] || fail "expected one korlan_${version}_ARCH.deb, found: $(ls "$scratch/out")"
deb=${debs[0]}

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == korlan ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Section) == science ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^.+\ \<.+@.+\>$ ]] || fail "Maintainer: $(field Maintainer)"
depends=$(field Depends)
for library in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-liberation; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
description=$(field Description)
[[ $(head -n1 <<<"$description") == "engine strategy planner for a low-consumption competition car" ]] ||
  fail "Description's first line: $(head -n1 <<<"$description")"
[[ $(sed -n 2p <<<"$description") == ' Korlan plans when the engine'* ]] ||
  fail "Description's long text starts: $(sed -n 2p <<<"$description")"
grep -qx ' \.' <<<"$description" || fail "Description's paragraphs are not separated by ' .'"

# Contents.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/korlan ./usr/bin/korlan-lap ./usr/share/vornalix/CASTEL99.CIR \
            ./usr/share/doc/korlan/copyright \
            ./usr/share/applications/org.korlan.Korlan.desktop \
            ./usr/share/metainfo/org.korlan.Korlan.metainfo.xml \
            ./usr/share/mime/packages/korlan.xml \
            ./usr/share/icons/hicolor/16x16/apps/korlan.png \
            ./usr/share/icons/hicolor/48x48/apps/korlan.png \
            ./usr/share/icons/hicolor/256x256/apps/korlan.png \
            ./usr/share/icons/hicolor/scalable/apps/korlan.svg \
            ./usr/share/man/man1/korlan.1.gz ./usr/share/man/man1/korlan-lap.1.gz; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
if grep -vE '^\./(usr/?.*)?$' <<<"$contents"; then
  fail "the package puts files outside /usr"
fi

# Unpacked (not installed): stripped binaries that find their circuit.
root=$scratch/root
dpkg-deb --extract "$deb" "$root"
for program in korlan korlan-lap; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
grep -q 'Copyright: 2026 the Korlan developers' "$root/usr/share/doc/korlan/copyright" ||
  fail "copyright lacks the program's notice"
grep -q 'Tomislav Bacinger' "$root/usr/share/doc/korlan/copyright" ||
  fail "copyright lacks the circuit data's notice"

cd "$scratch" # any folder: the programs find their data from where they lie
circuit=$("$root/usr/bin/korlan-lap" circuit) || fail "korlan-lap circuit from the package failed"
grep -qF "\"file\": \"$root/usr/share/vornalix/CASTEL99.CIR\"" <<<"$circuit" ||
  fail "korlan-lap read another circuit: $(head -c 120 <<<"$circuit")"
grep -q '"slider_max": 3288' <<<"$circuit" || fail "the packaged circuit is not the default one"
"$root/usr/bin/korlan-lap" --version | grep -qx "korlan-lap $version" || fail "korlan-lap --version"

# korlan loads with the libraries the package depends on, and stops cleanly without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/korlan" --version |
  grep -qx "korlan $version" || fail "korlan --version from the package"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/korlan" >/dev/null 2>&1
status=$?
set -e
[[ $status -eq 1 ]] || fail "the packaged korlan ended with status $status"
echo "package $(basename "$deb") fine"
