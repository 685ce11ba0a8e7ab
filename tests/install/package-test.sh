#!/usr/bin/env bash
# The Debian package made from the build, as dpkg-deb shows it: the files the
# install rules name, our libraries with their SONAME, programs that find them
# relative to themselves, and a Depends line that names the package of every
# library the package's programs and libraries load.
#
#   package-test.sh <build folder> <source folder>
# with VERSION, PREFIX, BINDIR, LIBDIR, INCLUDEDIR, DATADIR and MANDIR as
# configured.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

if ! out=$(cpack --config "$build/CPackConfig.cmake" -B "$work/out" 2>&1); then
  echo "$out" >&2
  exit 1
fi
deb=$(ls "$work"/out/*.deb)
echo "-- $(basename "$deb")"
dpkg-deb --info "$deb" >"$work/info"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||; s|/$||' | sort >"$work/contents"
dpkg-deb -x "$deb" "$work/root"
p=${PREFIX#/}

grep -qx " Package: vestara" "$work/info" || fail "the package is not named vestara"
grep -qx " Version: $VERSION" "$work/info" || fail "the package's version is not $VERSION"

echo "-- the files"
expected=(
  "$p/$BINDIR/vestara" "$p/$BINDIR/vestara-demo" "$p/$BINDIR/vestara-launcher"
  "$p/$LIBDIR/libvestara.so.$VERSION" "$p/$LIBDIR/libvestara.so.${VERSION%%.*}" "$p/$LIBDIR/libvestara.so"
  "$p/$LIBDIR/libquenda.so.$VERSION" "$p/$LIBDIR/libquenda.so.${VERSION%%.*}"
  "$p/$LIBDIR/pkgconfig/vestara.pc"
  "$p/$LIBDIR/cmake/Vestara/VestaraConfig.cmake" "$p/$LIBDIR/cmake/Vestara/VestaraConfigVersion.cmake"
  "$p/$LIBDIR/cmake/Vestara/VestaraTargets.cmake"
  "$p/$MANDIR/man1/vestara.1.gz" "$p/$MANDIR/man1/vestara-demo.1.gz" "$p/$MANDIR/man1/vestara-launcher.1.gz"
)
for header in core/Vestara.h core/XOptions.h core/XFactory.h resources/XResource.h resources/ResourceFactory.h \
  resources/XResourceManagerClass.h modifiers/BaseModifier.h modifiers/ModifierFactory.h \
  values/XConstantsManagerClass.h values/XCurveManagerClass.h timeline/XEffectManagerClass.h; do
  expected+=("$p/$INCLUDEDIR/vestara/$header")
done
while IFS= read -r file; do
  expected+=("$p/$DATADIR/vestara/shows/sample/${file#./}")
done < <(cd "$source/shows/sample" && find . -type f)
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
# Engine internals and the developers' tools stay out.
if grep -E '/(Quenda|CXVgs|Device|XmlNode|XmlTree|VestaraTree)\.h$|FrameTool|MakeSampleAssets|SampleSong|_tests$' \
  "$work/contents" >&2; then
  fail "the package holds internal files (above)"
fi

echo "-- the programs and libraries"
grep -q "SONAME.*\[libvestara\.so\.${VERSION%%.*}\]" < <(readelf -d "$work/root/$p/$LIBDIR/libvestara.so.$VERSION") ||
  fail "libvestara.so.$VERSION has not the SONAME libvestara.so.${VERSION%%.*}"
depends=$(sed -n 's/^ Depends: //p' "$work/info" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | sort -u)
[ -n "$depends" ] || fail "the package has no Depends line"
elves=$(find "$work/root" -type f -exec sh -c 'head -c4 "$1" | grep -q ELF' _ {} \; -print)
: >"$work/loaded"
for elf in $elves; do
  name=${elf#"$work/root/"}
  runpath=$(readelf -d "$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [[ -z $runpath || $runpath == '$ORIGIN'* ]] || fail "$name looks for libraries in $runpath"
  # Each library it loads directly, from elsewhere than the package, and where the loader finds it.
  ldd "$elf" >"$work/ldd"
  for needed in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    grep -qxF "$p/$LIBDIR/$needed" "$work/contents" && continue
    # "lib => /path (address)", or "/path (address)" for the dynamic loader.
    echo "$name $needed $(awk -v lib="$needed" '$1 == lib { print $3; exit } $1 ~ ("/" lib "$") { print $1; exit }' \
      "$work/ldd")" >>"$work/loaded"
  done
done
# The package of each such library must be among the dependencies. dpkg may
# know a library below /usr or below / (merged /usr): one query asks for all.
paths=$(awk 'NF == 3 { print $3; print "/usr" $3; sub("^/usr", "", $3); print $3 }' "$work/loaded" | sort -u)
dpkg -S $paths 2>/dev/null >"$work/owners" || true
while read -r name needed path; do
  owner=$(awk -v a="$path" -v b="/usr$path" -v c="${path#/usr}" '$NF == a || $NF == b || $NF == c { print $1; exit }' \
    "$work/owners" | sed 's/[:,].*//')
  if [ -z "$owner" ]; then
    fail "$name loads $needed, which no installed package holds"
  elif ! grep -qxF "$owner" <<<"$depends"; then
    fail "$name loads $needed from $owner, which Depends does not name"
  fi
done <"$work/loaded"

[ "$failures" -eq 0 ] || exit 1
echo "the package holds what it should"
