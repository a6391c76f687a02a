#!/bin/sh
# Builds the Debian package from a built tree and checks what it holds: its
# name and version, the programs, the launchers, the delivered files, the
# desktop entries, the icons and a metainfo that appstreamcli accepts.
#   check_package.sh <build folder> <work folder> <version> <source folder>
set -eu
build=$1 out=$2 version=$3 source=$4
rm -rf "$out" && mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/quendal_*.deb)
fail() { echo "FAIL: $*"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = quendal ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), expected $version"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt5widgets5 libqt5sql5-sqlite libkreport3 fonts-noto-cjk; do
  echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done

dpkg-deb -c "$deb" | awk '{ p = $6; if ($7 == "->") p = p " -> " $8; print p }' | sed 's|^\./|/|' >"$out/files.txt"
for f in \
  /usr/lib/quendal/Zantor \
  /usr/lib/quendal/Basekeep \
  "/usr/bin/Zantor -> ../lib/quendal/Zantor" \
  "/usr/bin/Basekeep -> ../lib/quendal/Basekeep" \
  /usr/share/quendal/config.ini \
  /usr/share/quendal/Database/Quotation.db \
  /usr/share/quendal/Images/Logo.bmp \
  /usr/share/quendal/Images/About.bmp \
  /usr/share/quendal/Images/Login.bmp \
  /usr/share/quendal/Reports/Rpt_01.kreport \
  /usr/share/applications/org.quendal.Zantor.desktop \
  /usr/share/applications/org.quendal.Basekeep.desktop \
  /usr/share/metainfo/org.quendal.Zantor.metainfo.xml \
  /usr/share/icons/hicolor/16x16/apps/org.quendal.Zantor.png \
  /usr/share/icons/hicolor/48x48/apps/org.quendal.Zantor.png \
  /usr/share/icons/hicolor/256x256/apps/org.quendal.Zantor.png \
  /usr/share/icons/hicolor/48x48/apps/org.quendal.Basekeep.png
do
  grep -qxF "$f" "$out/files.txt" || fail "package lacks $f"
done
# Nothing of the build's own: no sources of the pictures and templates, no
# tests, no config.ini beside the programs (it would make them portable).
if grep -E '/source/|/tests?/|^/usr/lib/quendal/config.ini$' "$out/files.txt"; then
  fail "package holds files it should not"
fi

mkdir "$out/root" && dpkg-deb -x "$deb" "$out/root"
grep -qx 'Name=Quendal报价管理软件' "$out/root/usr/share/applications/org.quendal.Zantor.desktop" || fail "desktop Name"
grep -qx 'Categories=Office;Finance;' "$out/root/usr/share/applications/org.quendal.Zantor.desktop" || fail "desktop Categories"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$out"/root/usr/share/applications/*.desktop || fail "desktop-file-validate"
fi
appstreamcli validate --no-net --pedantic "$out/root/usr/share/metainfo/org.quendal.Zantor.metainfo.xml" || fail "appstreamcli validate"
echo "package ok: $deb"
