#!/usr/bin/env bash
# Checks what a machine gets from the release build in build/ (SWIFT_BUILD_DIR picks another):
# the files `cmake --install` puts under a prefix, the installed swiftgen and Python module
# writing the build tree's bytes, the desktop entry, the metainfo, the manual pages, the icons, the Debian package
# with its dependencies, and a configure without the tests that never looks for the test
# libraries. Run after the release build; takes a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SWIFT_BUILD_DIR:-$root/build}
[ -x "$build/cli/swiftgen" ] || { echo "check-install: no release build in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "check-install: FAILED: $*" >&2
  failures=$((failures + 1))
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=org.swiftdesigner.SwiftDesigner

# Install under /usr into a scratch root, as the package does.
dest=$work/root
cmake --build "$build" --target man_pages >/dev/null
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
usr=$dest/usr
installed=(bin/swiftgen bin/swift-designer
           share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml
           share/icons/hicolor/scalable/apps/$app_id.svg
           share/man/man1/swiftgen.1.gz share/man/man1/swift-designer.1.gz
           share/bash-completion/completions/swiftgen
           share/doc/swift-designer/README.md share/doc/swift-designer/LICENSE
           share/doc/swift-designer/copyright)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do installed+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
for f in "${installed[@]}"; do [ -s "$usr/$f" ] || fail "not installed: $f"; done

# Each PNG is drawn at the size its directory names.
for size in "${sizes[@]}"; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size"
done

# The installed swiftgen, with nothing of the build tree on its path, writes the same bytes as
# the build tree's and gives the project's version.
design=(design --generator ni --points 4K --bandwidth 1000 --notch-freq 100:200 --smooth 3)
"$build/cli/swiftgen" "${design[@]}" -o "$work/built.swf"
env -i PATH="$usr/bin:/usr/bin:/bin" HOME="$work" swiftgen "${design[@]}" -o "$work/installed.swf"
cmp "$work/built.swf" "$work/installed.swf" || fail "the installed swiftgen wrote other bytes"
first=$(env -i PATH="$usr/bin:/usr/bin:/bin" swiftgen --version | head -n 1)
[ "$first" = "swiftgen $version" ] || fail "swiftgen --version says \"$first\""
first=$(env -i PATH="$usr/bin:/usr/bin:/bin" swift-designer --version | head -n 1)
[ "$first" = "swift-designer $version" ] || fail "swift-designer --version says \"$first\""

# The Python module: installed where Debian's python3 finds it under the prefix, importable with
# nothing of the build tree on its path, writing the bytes the built swiftgen writes.
python_dir=lib/python3/dist-packages
module=$(cd "$usr" && ls $python_dir/swiftdesign.cpython-*.so 2>/dev/null | head -n 1)
[ -n "$module" ] || fail "the Python module is not installed under $python_dir"
module_check="import swiftdesign as sd; d = sd.Design(points='4K', bandwidth_khz=1000)
d.notch_khz(100, 200).smooth(3).synthesize().save('$work/module.swf')"
env -i PATH=/usr/bin:/bin HOME="$work" PYTHONPATH="$usr/$python_dir" /usr/bin/python3 -c "$module_check" ||
  fail "the installed module cannot be imported and used"
cmp "$work/built.swf" "$work/module.swf" || fail "the installed module wrote other bytes"
# A prefix of one's own puts it under PREFIX/lib/python3/dist-packages.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
env -i PATH=/usr/bin:/bin PYTHONPATH="$work/prefix/$python_dir" /usr/bin/python3 -c "import swiftdesign" ||
  fail "the module installed under a prefix cannot be imported"

# Hints count: an entry with no main category lands in the menu's catch-all section.
if ! desktop-file-validate "$usr/share/applications/$app_id.desktop" >"$work/desktop.txt" 2>&1 ||
    [ -s "$work/desktop.txt" ]; then
  cat "$work/desktop.txt" >&2
  fail "desktop entry"
fi
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.txt" ||
  { cat "$work/appstream.txt" >&2; fail "metainfo"; }
# The tree as a whole: the metainfo's launchable is an installed desktop entry.
appstreamcli validate-tree --no-net "$dest" >"$work/appstream-tree.txt" ||
  { cat "$work/appstream-tree.txt" >&2; fail "metainfo in the installed tree"; }
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo does not name release $version"
# The menu entry starts an installed program and shows an installed icon.
entry=$usr/share/applications/$app_id.desktop
[ -x "$usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" ] || fail "the entry's Exec is not installed"
[ -s "$usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg" ] ||
  fail "the entry's Icon is not installed"

# Both manual pages render without a warning from man or groff.
for page in swiftgen swift-designer; do
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" \
      >"$work/$page.txt" 2>"$work/$page.err" || [ -s "$work/$page.err" ]; then
    cat "$work/$page.err" >&2
    fail "manual page $page.1"
  fi
  grep -q "$page $version" "$work/$page.txt" || fail "$page.1 does not carry version $version"
done
bash -n "$usr/share/bash-completion/completions/swiftgen" || fail "bash completion syntax"

# The Debian package: named after the version, holding the files, its dependencies read from
# the binaries.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
  >"$work/cpack.txt" 2>&1 || { cat "$work/cpack.txt" >&2; fail "cpack"; }
deb=$work/package/swift-designer_${version}_amd64.deb
if [ -s "$deb" ]; then
  [ "$(dpkg-deb -f "$deb" Package)" = swift-designer ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "package maintainer"
  [ "$(dpkg-deb -f "$deb" Section)" = science ] || fail "package section"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6gui6 libqt6svg6 libqcustomplot libfftw3-double3 libstdc++6 \
      python3 python3-numpy; do
    [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
  done
  dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$work/contents.txt"
  for f in "${installed[@]}" "$module"; do
    grep -qx "$f" "$work/contents.txt" || fail "not in the package: $f"
  done
  # What `apt install ./package.deb` gives: the module imports from the unpacked package.
  dpkg-deb -x "$deb" "$work/unpacked"
  env -i PATH=/usr/bin:/bin PYTHONPATH="$work/unpacked/usr/$python_dir" /usr/bin/python3 -c \
    "import swiftdesign" || fail "the packaged module cannot be imported"
else
  fail "no package $deb"
fi

# Without the tests the configure must not look for GoogleTest, Qt Test or Google Benchmark:
# each is made unfindable, and a configure that asks for one fails.
if ! cmake -S "$root" -B "$work/no-tests" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$work/no-tests.txt" 2>&1; then
  cat "$work/no-tests.txt" >&2
  fail "the configure with BUILD_TESTING=OFF needs a test library"
fi

if [ "$failures" -gt 0 ]; then
  echo "check-install: $failures checks failed" >&2
  exit 1
fi
echo "check-install: install, package, desktop entry, metainfo, manual pages and a build without tests are right ($version)"
