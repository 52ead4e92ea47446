#!/usr/bin/env bash
# Builds the Debian package of the program into out/ and proves it:
#   1. a Release build in its own folder (build-package, or $PACKAGE_BUILD_DIR);
#   2. the product package: the install rules into a staging root, stripped, the bundle-type
#      marker set to "deb", dependencies from dpkg-shlibdeps, dpkg-deb, then lintian;
#   3. a test package of the fixture-address build made the same way, unpacked into a throwaway
#      root and run from there under Xvfb against the fixture studio (tests/e2e).
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
umask 022

bash scripts/setup.sh
PACKAGING_APT=(dpkg-dev lintian binutils file)  # dpkg-deb/dpkg-shlibdeps; package checks; strip
missing=()
for p in "${PACKAGING_APT[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

BUILD=$(realpath -m "${PACKAGE_BUILD_DIR:-build-package}")
OUT=$ROOT/out
WORK=$BUILD/packaging-work
ARCH=$(dpkg --print-architecture)
VERSION=$(sed -n 's/^project(corvanta_studio VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
NAME=corvanta-studio

# Debian's flags: hardening (relro, now, fortify, stack protector) and its -O2, which Release keeps
# (GCC 12 at -O3 warns falsely, -Wrestrict, inside libstdc++'s string concatenation). No debug
# information: the packaged files are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g DEB_CFLAGS_MAINT_STRIP=-g
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCORVANTA_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" > /dev/null
cmake --build "$BUILD" -j 2 --target corvanta-studio corvanta_web_extension corvanta-studio-e2e \
  corvanta-e2e-drag-source

rm -rf "$WORK"
mkdir -p "$WORK" "$OUT"

# stage ROOT COMPONENT...: the components' install rules into ROOT, made ready for a package.
stage() {
  local root=$1
  shift
  for component in "$@"; do
    DESTDIR=$root cmake --install "$BUILD" --component "$component" > /dev/null
  done
  local exe=$root/usr/bin/$NAME
  find "$root" -type f -name '*.so' -exec strip --strip-unneeded --remove-section=.comment \
    --remove-section=.note {} +
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$exe"
  python3 tools/bundle_marker.py set "$exe" deb
  gzip -9n "$root"/usr/share/man/man1/*.1
  local doc=$root/usr/share/doc/$NAME
  install -d "$doc"
  install -m 644 packaging/linux/copyright "$doc/copyright"
  sed "s/@VERSION@/$VERSION/" packaging/linux/changelog | gzip -9n > "$doc/changelog.gz"
}

# package ROOT PACKAGE_NAME DEB: DEBIAN/control and md5sums for the staged ROOT, then the .deb.
package() {
  local root=$1 package=$2 deb=$3
  install -d "$root/DEBIAN"
  # dpkg-shlibdeps reads the source package's debian/control; a minimal one in a scratch folder.
  local scratch=$WORK/shlibdeps-$package
  mkdir -p "$scratch/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$NAME" "$package" > "$scratch/debian/control"
  local elves=()
  while IFS= read -r -d '' f; do
    if file -b "$f" | grep -q '^ELF'; then elves+=("$f"); fi
  done < <(find "$root/usr" -type f -print0)
  local depends
  depends=$(cd "$scratch" && dpkg-shlibdeps -O "${elves[@]}" | sed -n 's/^shlibs:Depends=//p')
  [ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
  local size
  size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
  sed -e "s/@PACKAGE@/$package/" -e "s/@VERSION@/$VERSION/" -e "s/@ARCH@/$ARCH/" \
      -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" packaging/linux/control > "$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
}

# The product package.
PRODUCT_DEB=$OUT/${NAME}_${VERSION}_${ARCH}.deb
stage "$WORK/product" program runtime desktop
package "$WORK/product" "$NAME" "$PRODUCT_DEB"
echo "package: built $PRODUCT_DEB"

# Its executable as installed: exactly one marker, reading "deb".
dpkg-deb -x "$PRODUCT_DEB" "$WORK/product-unpacked"
python3 tools/bundle_marker.py check "$WORK/product-unpacked/usr/bin/$NAME" deb
echo "package: the packaged executable's bundle-type marker reads deb"

echo "package: lintian"
lintian --fail-on error --tag-display-limit 0 "$PRODUCT_DEB"

# The test package: the fixture-address build under the product's name, run from an unpacked copy
# that lies outside the build folder, so that only the installed layout can be used.
TEST_DEB=$WORK/${NAME}-e2e_${VERSION}_${ARCH}.deb
stage "$WORK/test" e2e-program runtime desktop
package "$WORK/test" "${NAME}-e2e" "$TEST_DEB"
INSTALLED=$(mktemp -d /tmp/corvanta-package-root.XXXXXX)
trap 'rm -rf "$INSTALLED"' EXIT
dpkg-deb -x "$TEST_DEB" "$INSTALLED"
read -r STUDIO_PORT REMOTE_PORT < <(python3 -c "
import sys; sys.path.insert(0, 'tests/e2e')
from run_scenario import build_ports
print(*build_ports(sys.argv[1]))" "$BUILD")
python3 tests/e2e/run_scenario.py --program "$INSTALLED/usr/bin/$NAME" --work "$WORK/runs/installed_package" \
  --ports "$STUDIO_PORT" "$REMOTE_PORT" --deadline 100 installed_package
echo "package: done, $PRODUCT_DEB"
