#!/usr/bin/env bash
# debian_test.sh SOURCE WORK: builds the Debian packages, checks them with lintian, installs them
# into a fresh Debian root made with debootstrap, builds a host there against the installed -dev
# package (CMake and pkg-config, no prefix given) and runs it with no environment, then removes
# and purges the packages and checks what they leave.
#
# Exit status 77 (skipped) when the tools or the privileges it needs are missing, unless
# ZELVANE_REQUIRE_PACKAGE_TEST=1 (CI), which turns that into a failure. A base root with the
# compiler is kept in WORK/cache between runs; ZELVANE_DEBIAN_MIRROR names another mirror.
set -euo pipefail
source_dir=$(cd "${1:?usage: debian_test.sh SOURCE WORK}" && pwd)
work=${2:?usage: debian_test.sh SOURCE WORK}
mkdir -p "$work"
work=$(cd "$work" && pwd)

say() { printf 'debian_test: %s\n' "$*"; }
fail() { printf 'debian_test: FAILED: %s\n' "$*" >&2; exit 1; }
skip() {
  if [ "${ZELVANE_REQUIRE_PACKAGE_TEST:-0}" = 1 ]; then
    fail "cannot run: $*"
  fi
  say "skipped: $*"
  exit 77
}

[ -n "${ZELVANE_NO_PACKAGE_TEST:-}" ] && skip "inside a package build"
command -v dpkg-buildpackage >/dev/null 2>&1 || skip "dpkg-buildpackage is missing"
for tool in debootstrap lintian chroot; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (BOOTSTRAP_OPTIONAL=1 scripts/bootstrap)"
done
[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"

started=$SECONDS
stage_started=$SECONDS
stage() {
  say "$1 took $((SECONDS - stage_started)) s"
  stage_started=$SECONDS
}

# 1. The packages, built and checked as ./build.sh deb does; the upstream suite runs elsewhere.
DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$source_dir/scripts/build-debs" "$work/debs" \
  >"$work/build-debs.log" 2>&1 || {
  tail -40 "$work/build-debs.log" >&2
  fail "building or checking the packages (log: $work/build-debs.log)"
}
grep -E '^(E|W): ' "$work/build-debs.log" && fail "lintian reports errors or warnings"
# Symbols that disappeared fail the build; new ones only ask for the list to be brought up to date.
if grep -q 'dpkg-gensymbols: warning: some new symbols appeared' "$work/build-debs.log"; then
  say "note: the runtime exports symbols that debian/libzelvaneui13.symbols does not list yet;"
  say "      run debian/update-symbols after ./build.sh deb"
fi
stage "building the packages and lintian"

# 2. A fresh root: minimal Debian of the running release with a compiler, CMake and pkg-config.
. /etc/os-release
suite=${VERSION_CODENAME:-bookworm}
mirror=${ZELVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
base=$work/cache/base-$suite.tar
root=$work/root
cleanup() {
  # Nothing is mounted inside the root, so removing it is safe.
  rm -rf "$root"
}
trap cleanup EXIT
rm -rf "$root"
if [ ! -f "$base" ]; then
  say "making a base root of $suite from $mirror"
  mkdir -p "$work/cache"
  rm -rf "$work/cache/base"
  debootstrap --variant=minbase "$suite" "$work/cache/base" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || {
    tail -20 "$work/debootstrap.log" >&2
    fail "debootstrap (log: $work/debootstrap.log)"
  }
  cp /etc/resolv.conf "$work/cache/base/etc/resolv.conf" 2>/dev/null || true
  chroot "$work/cache/base" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive sh -c \
    'apt-get update -qq && apt-get install -y -qq --no-install-recommends g++ cmake make pkg-config' \
    >"$work/base-tools.log" 2>&1 || {
    tail -20 "$work/base-tools.log" >&2
    fail "installing the compiler in the base root"
  }
  tar -C "$work/cache/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/cache/base"
fi
mkdir -p "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
stage "the fresh root"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
# What a root holds, but for the files that installing and removing packages always touch.
listing() {
  (cd "$root" && find . -xdev \( -path ./tmp -o -path ./var/cache -o -path ./var/lib/apt \
    -o -path ./var/log -o -path ./var/lib/dpkg \) -prune -o -print) | LC_ALL=C sort
}
debs=()
for name in libzelvaneui13 libzelvaneui-dev zelvaneui-tools python3-zelvaneui; do
  debs+=("$(ls "$work/debs/${name}_"*.deb)")
done
mkdir -p "$root/tmp/debs"
cp "${debs[@]}" "$root/tmp/debs/"

# 3. The dependencies that dh_shlibdeps computed, from the mirror; then the packages themselves,
# so that what they leave behind is told apart from what the dependencies bring.
depends=$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Depends | tr ',' '\n'; done |
  sed 's/^ *//; /^$/d' | grep -vE '^(libzelvaneui13|libzelvaneui-dev|zelvaneui-tools|python3-zelvaneui)( |$)' |
  sort -u | paste -sd, -)
in_root sh -c "apt-get update -qq && apt-get satisfy -y -qq --no-install-recommends '$depends'" \
  >"$work/install.log" 2>&1 || {
  tail -30 "$work/install.log" >&2
  fail "installing the dependencies $depends (log: $work/install.log)"
}
listing >"$work/before.txt"
in_root sh -c 'apt-get install -y -qq --no-install-recommends /tmp/debs/*.deb' \
  >>"$work/install.log" 2>&1 || {
  tail -30 "$work/install.log" >&2
  fail "installing the packages (log: $work/install.log)"
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
servers=/usr/lib/$multiarch/zelvaneui
registry=/usr/share/zelvaneui/registry
stage "installing the packages"

# Packaged programs and libraries carry no run path.
for f in "$root$servers"/*.so "$root$servers/comreg" "$root/usr/lib/$multiarch"/libzelvane*.so.* \
    "$root"/usr/bin/comreg "$root"/usr/bin/zelvane-edit "$root"/usr/bin/faultlens-show \
    "$root"/usr/lib/python3/dist-packages/zelvaneui/*.so; do
  [ -L "$f" ] && continue
  if readelf -d "$f" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "${f#"$root"} has a run path: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"
  fi
done
# The four servers are registered in the system folder, owned by root and writable by no one else.
for server in libzelvaneui libfaultlens libzelvane libfaultkit; do
  grep -qx "library=$servers/$server.so" "$root$registry"/*.entry 2>/dev/null ||
    fail "no entry in $registry names $servers/$server.so after installing"
done
[ "$(stat -c %U:%a "$root$registry")" = root:755 ] ||
  fail "$registry is $(stat -c %U:%a "$root$registry")"

# 4. A host built against the -dev package with no prefix given, run with no environment at all:
# by root and by an unprivileged user, for whom only the system registry exists.
# The README's examples are compiled into the host as well.
mkdir -p "$root/tmp/host"
cp -r "$source_dir/packaging/consumer/." "$root/tmp/host/"
cp "$source_dir/README.md" "$root/tmp/host/README.md"
in_root sh -c 'cmake -S /tmp/host -B /tmp/host/build -DZELVANE_README=/tmp/host/README.md >/dev/null &&
  cmake --build /tmp/host/build' \
  >"$work/host.log" 2>&1 || { cat "$work/host.log" >&2; fail "building the host with find_package(ZelvaneUI)"; }
in_root sh -c 'c++ -o /tmp/host/consumer-pc /tmp/host/main.cpp $(pkg-config --cflags --libs zelvaneui)' \
  >>"$work/host.log" 2>&1 || { cat "$work/host.log" >&2; fail "building the host through pkg-config"; }
chmod -R a+rX "$root/tmp/host"
for host in /tmp/host/build/consumer /tmp/host/consumer-pc; do
  chroot "$root" /usr/bin/env -i "$host" || fail "$host as root"
  chroot --userspec=nobody:nogroup "$root" /usr/bin/env -i "$host" || fail "$host as nobody"
done
# The Python module, for a plain user with the system registry only.
described=$(chroot --userspec=nobody:nogroup "$root" /usr/bin/env -i /usr/bin/python3 -c \
  "import zelvaneui; print(zelvaneui.Dispatch('Zelvane.DayListCriterion').Description)") ||
  fail "the Python module as nobody"
[ "$described" = "No days" ] || fail "the Python module printed '$described'"
# An upgrade (here to the same version) keeps the servers registered.
in_root sh -c 'dpkg -i /tmp/debs/*.deb' >"$work/upgrade.log" 2>&1 || {
  cat "$work/upgrade.log" >&2
  fail "installing the packages over themselves"
}
chroot --userspec=nobody:nogroup "$root" /usr/bin/env -i /tmp/host/consumer-pc ||
  fail "the host after installing the packages over themselves"
stage "building and running the host"

# 5. Removing unregisters the servers; purging leaves nothing of the packages behind.
in_root apt-get remove -y -qq libzelvaneui13 >"$work/remove.log" 2>&1 || {
  cat "$work/remove.log" >&2
  fail "removing the packages"
}
grep -q 'unregistering the servers failed' "$work/remove.log" &&
  fail "the servers could not unregister themselves: $(cat "$work/remove.log")"
if [ -d "$root$registry" ] && ls "$root$registry"/* >/dev/null 2>&1; then
  fail "entries left in $registry after removal: $(ls "$root$registry")"
fi
in_root dpkg --purge libzelvaneui13 libzelvaneui-dev zelvaneui-tools \
  >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "purging the packages"; }
if ls "$root"/var/lib/dpkg/info/libzelvaneui* "$root"/var/lib/dpkg/info/zelvaneui-tools* 2>/dev/null; then
  fail "dpkg still knows the packages after purging"
fi
listing >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
  cat "$work/left.diff" >&2
  fail "purging left files behind or removed others"
fi
stage "removing and purging"
say "passed in $((SECONDS - started)) s"
