#!/usr/bin/env bash
# desktopfiles_test.sh DESKTOP_SOURCE_DIR BUILT_ICON_DIR
set -euo pipefail
source_dir=$1
icon_dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop=$source_dir/org.korlan.Korlan.desktop
metainfo=$source_dir/org.korlan.Korlan.metainfo.xml

desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $metainfo"

# The menu entry starts korlan with a file, under the icon the build installs, and the
# metainfo names the entry it describes.
grep -qx 'Exec=korlan %f' "$desktop" || fail "Exec is not 'korlan %f'"
grep -qx 'Icon=korlan' "$desktop" || fail "Icon is not 'korlan'"
grep -qx 'MimeType=application/x-korlan-circuit;application/x-korlan-plan;' "$desktop" || fail "no circuit and plan MIME types"
grep -q '<launchable type="desktop-id">org.korlan.Korlan.desktop</launchable>' "$metainfo" ||
  fail "metainfo launches another desktop entry"

# The MIME type: shared-mime-info's own compiler reads it without a warning.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/mime/packages"
cp "$source_dir/korlan.xml" "$scratch/mime/packages/"
XDG_DATA_DIRS=$scratch XDG_DATA_HOME=$scratch update-mime-database "$scratch/mime" 2>"$scratch/mime.err" || fail "update-mime-database: $(cat "$scratch/mime.err")"
[[ ! -s $scratch/mime.err ]] || fail "update-mime-database warns: $(cat "$scratch/mime.err")"
# The glob matches without regard to case (no ":cs" flag), so *.cir covers *.CIR and *.Cir.
grep -qxE '[0-9]+:application/x-korlan-circuit:\*\.cir' "$scratch/mime/globs2" ||
  fail "no case-blind glob *.cir for application/x-korlan-circuit: $(cat "$scratch/mime/globs2")"
grep -qxE '[0-9]+:application/x-korlan-plan:\*\.korlan' "$scratch/mime/globs2" ||
  fail "no case-blind glob *.korlan for application/x-korlan-plan: $(cat "$scratch/mime/globs2")"

# The icons: every size painted at that size, and the SVG.
for size in 16 24 32 48 64 128 256; do
  file "$icon_dir/korlan-$size.png" | grep -q "PNG image data, $size x $size" ||
    fail "korlan-$size.png is not a $size x $size PNG"
done
grep -q '<svg' "$icon_dir/korlan.svg" || fail "korlan.svg is no SVG"
echo "desktop files valid"
