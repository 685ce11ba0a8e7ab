#!/usr/bin/env bash
# The installed files as a user and a host developer meet them: installs the
# build into a staging folder (DESTDIR), runs the installed programs there
# without LD_LIBRARY_PATH, and builds and runs the host example against the
# installed library through find_package and through pkg-config.
#
#   install-test.sh <build folder> <source folder>
# with PREFIX, BINDIR, LIBDIR, INCLUDEDIR, DATADIR and MANDIR as configured.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
root=$stage$PREFIX
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
unset LD_LIBRARY_PATH
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DISPLAY= WAYLAND_DISPLAY=

DESTDIR=$stage cmake --install "$build" >/dev/null

echo "-- the programs' --help and manual pages"
programs=$(ls "$root/$BINDIR")
[ -n "$programs" ] || fail "no program installed in $BINDIR"
for program in $programs; do
  if ! out=$("$root/$BINDIR/$program" --help 2>&1); then
    fail "$program --help: $out"
  elif [[ $out != "usage: $program "* ]]; then
    fail "$program --help does not start with its usage: $out"
  fi
  page=$root/$MANDIR/man1/$program.1.gz
  if [ ! -f "$page" ]; then
    fail "$program has no manual page $MANDIR/man1/$program.1.gz"
  elif ! zgrep -q "^\.TH \"$program\" \"1\"" "$page"; then
    fail "$page is not the manual page of $program"
  fi
done

echo "-- every installed header compiles on its own"
includes=$root/$INCLUDEDIR/vestara
headers=$(cd "$includes" && find . -name '*.h' | sed 's|^\./||' | sort)
[ -n "$headers" ] || fail "no header installed in $INCLUDEDIR/vestara"
for header in $headers; do
  if ! out=$(echo "#include \"$header\"" | c++ -std=c++17 -fsyntax-only -I"$includes" -x c++ - 2>&1); then
    fail "$header does not compile with the installed headers alone: $out"
  fi
done

host_runs() {
  local how=$1 host=$2
  if ! out=$("$host" "$source/tests/shows/box" 2>&1); then
    fail "the host built through $how does not play the show: $out"
  elif [ "$out" != "played $source/tests/shows/box" ]; then
    fail "the host built through $how says: $out"
  fi
}

echo "-- the host example through find_package"
if out=$(cmake -S "$source/examples/host" -B "$work/host-cmake" -DCMAKE_PREFIX_PATH="$root" 2>&1 &&
  cmake --build "$work/host-cmake" 2>&1); then
  host_runs find_package "$work/host-cmake/host"
else
  fail "the host example does not build through find_package: $out"
fi

echo "-- the host example through pkg-config"
cp -r "$source/examples/host" "$work/host-make"
rm -f "$work/host-make/host"
if out=$(PKG_CONFIG_PATH="$root/$LIBDIR/pkgconfig" PKG_CONFIG_SYSROOT_DIR=$stage \
  make -C "$work/host-make" OUT="$work/host-make-out" LDFLAGS="-Wl,-rpath,$root/$LIBDIR" 2>&1); then
  [ -e "$work/host-make/host" ] && fail "make left the host program in the source folder"
  host_runs pkg-config "$work/host-make-out/host"
else
  fail "the host example does not build through pkg-config: $out"
fi

echo "-- vestara-demo plays the installed sample show"
show=$root/$DATADIR/vestara/shows/sample
(cd "$source/shows/sample" && find . -type f | sort) >"$work/shipped"
(cd "$show" && find . -type f | sort) >"$work/installed"
diff -u "$work/shipped" "$work/installed" >&2 || fail "the installed sample show differs from shows/sample"
if ! err=$(cd "$show" && "$root/$BINDIR/vestara-demo" 2>&1 >/dev/null); then
  fail "vestara-demo in the installed sample show: $err"
elif [ -n "$err" ]; then
  fail "vestara-demo in the installed sample show reported: $err"
fi

echo "-- vestara check finds nothing wrong in the installed sample show"
if ! out=$("$root/$BINDIR/vestara" check "$show" 2>&1); then
  fail "vestara check of the installed sample show: $out"
elif [[ $out != *": 0 errors, 0 warnings" ]]; then
  fail "vestara check of the installed sample show reported: $out"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the installed files work"
