#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian_test.sh SOURCE WORK: builds the Debian source and binary packages, checks them with
# lintian, and in a fresh Debian root made with debootstrap: installs the packages of an older
# version, upgrades them to the new ones with apt, builds hosts there as a plain user against the
# installed -dev package (C++ through CMake and pkg-config, C through zelvaneui-c) and runs them
# with no environment, then removes and purges the packages and checks what they leave.
#
# The older version is the last commit of the previous package layout (ZELVANE_UPGRADE_FROM
# names another commit), built with its own scripts/build-debs; its packages are kept in
# WORK/cache, as is a base root with the compiler. ZELVANE_DEBIAN_MIRROR names another mirror.
#
# Exit status 77 (skipped) when the tools or the privileges it needs are missing, unless
# ZELVANE_REQUIRE_PACKAGE_TEST=1 (CI), which turns that into a failure.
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

# The library packages are named after the SONAME, which follows the project's major version.
major=$(sed -n 's/^project(ZelvaneUI VERSION \([0-9]*\)\..*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$major" ] || fail "no project(ZelvaneUI VERSION ...) in $source_dir/CMakeLists.txt"
runtime=libzelvanecom$major
toolkit=libzelvanetk$major

started=$SECONDS
stage_started=$SECONDS
stage() {
  say "$1 took $((SECONDS - stage_started)) s"
  stage_started=$SECONDS
}

# 1. The packages, built and checked as ./build.sh deb does; the upstream suite runs elsewhere.
# ZELVANE_DEBS names a folder where ./build.sh deb (which lints them) has already built them.
if [ -n "${ZELVANE_DEBS:-}" ]; then
  rm -rf "$work/debs" && mkdir -p "$work/debs"
  cp "$ZELVANE_DEBS"/*.deb "$ZELVANE_DEBS"/*.dsc "$work/debs/"
else
  DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$source_dir/scripts/build-debs" "$work/debs" \
    >"$work/build-debs.log" 2>&1 || {
    tail -40 "$work/build-debs.log" >&2
    fail "building or checking the packages (log: $work/build-debs.log)"
  }
  grep -E '^(E|W): ' "$work/build-debs.log" && fail "lintian reports errors or warnings"
  # Symbols that disappeared fail the build; new ones only ask for the list to be brought up to
  # date.
  if grep -q 'dpkg-gensymbols: warning: some new symbols appeared' "$work/build-debs.log"; then
    say "note: the runtime exports symbols that debian/$runtime.symbols does not list yet;"
    say "      run debian/update-symbols after ./build.sh deb"
  fi
fi
ls "$work/debs"/zelvaneui_*.dsc >/dev/null 2>&1 || fail "no source package was built"
new_packages=("$runtime" "$toolkit" zelvaneui-servers libzelvaneui-dev zelvaneui-tools
  python3-zelvaneui)
declare -A multi_arch=(["$runtime"]=same ["$toolkit"]=same [zelvaneui-servers]=same
  [libzelvaneui-dev]=same [zelvaneui-tools]=foreign [python3-zelvaneui]=no)
debs=()
for name in "${new_packages[@]}"; do
  deb=$(ls "$work/debs/${name}_"*.deb 2>/dev/null) || fail "no package $name was built"
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "${multi_arch[$name]}" ] ||
    fail "$name is not Multi-Arch: ${multi_arch[$name]}"
  debs+=("$deb")
done
new_version=$(dpkg-deb -f "${debs[0]}" Version)
# comreg is shipped once.
[ "$(for deb in "${debs[@]}"; do dpkg-deb -c "$deb"; done | grep -c '/comreg$')" = 1 ] ||
  fail "comreg is shipped more than once"
stage "building the packages and lintian"

# The older packages: built once per commit from that commit's own tree.
old_commit=${ZELVANE_UPGRADE_FROM:-bd200a1}
old=$work/cache/old-$old_commit
if [ ! -f "$old/done" ]; then
  git -C "$source_dir" rev-parse --verify -q "$old_commit^{commit}" >/dev/null ||
    skip "the older commit $old_commit is not in this checkout"
  rm -rf "$old" && mkdir -p "$old/src"
  git -C "$source_dir" archive "$old_commit" | tar -C "$old/src" -xf -
  # git archive gives folders mode 0775, which root's tar keeps; the package build's comreg
  # loads no library from below a folder that others may write.
  chmod -R go-w "$old/src"
  # Its build-debs copies what git tracks: the copy is no checkout of its own, so that the
  # checkout around it is not taken for its tree.
  GIT_CEILING_DIRECTORIES=$old DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    "$old/src/scripts/build-debs" "$old/debs" \
    >"$work/build-old-debs.log" 2>&1 || {
    tail -40 "$work/build-old-debs.log" >&2
    fail "building the packages of $old_commit (log: $work/build-old-debs.log)"
  }
  rm -rf "$old/src" "$old/debs"/src
  touch "$old/done"
fi
old_debs=()
for deb in "$old/debs"/*.deb; do
  case "$deb" in *-dbgsym_*) ;; *) old_debs+=("$deb") ;; esac
done
old_version=$(dpkg-deb -f "${old_debs[0]}" Version)
dpkg --compare-versions "$new_version" gt "$old_version" ||
  fail "the new version $new_version does not sort after the older $old_version"
# The runtime and the toolkit may stay installed beside those of another SONAME (hosts and
# servers built against that one keep using it): every file is their SONAME's, or under the
# package's own name, and none is a file of the older packages.
files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }'; }
old_files=$(for deb in "${old_debs[@]}"; do files_of "$deb"; done | sort -u)
for name in "$runtime" "$toolkit"; do
  deb=$(ls "$work/debs/${name}_"*.deb)
  while IFS= read -r file; do
    case "$file" in
      /usr/lib/*/libzelvane*.so."$major"|/usr/lib/*/libzelvane*.so."$major".*) ;;
      /usr/share/doc/"$name"/*|/usr/share/lintian/overrides/"$name") ;;
      *) fail "$name ships $file, which a $name of another SONAME would ship too" ;;
    esac
    if grep -qxF "$file" <<<"$old_files"; then
      fail "$name ships $file, as the packages of $old_version do"
    fi
  done < <(files_of "$deb")
done
stage "the packages of $old_commit ($old_version)"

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
# As the plain user of the root, with nothing of the caller's environment.
as_user() {
  chroot --userspec=builder:builder "$root" /usr/bin/env -i HOME=/home/builder \
    PATH=/usr/bin:/bin "$@"
}
# What a root holds, but for the files that installing and removing packages always touch.
listing() {
  (cd "$root" && find . -xdev \( -path ./tmp -o -path ./var/cache -o -path ./var/lib/apt \
    -o -path ./var/log -o -path ./var/lib/dpkg -o -path ./home \) -prune -o -print) | LC_ALL=C sort
}
mkdir -p "$root/tmp/debs" "$root/tmp/old"
cp "${debs[@]}" "$root/tmp/debs/"
cp "${old_debs[@]}" "$root/tmp/old/"
in_root useradd --create-home --shell /bin/sh builder

# 3. The dependencies that dh_shlibdeps computed, from the mirror; then the packages themselves,
# so that what they leave behind is told apart from what the dependencies bring.
own="libzelvaneui13|libzelvanecom[0-9]+|libzelvanetk[0-9]+|zelvaneui-servers|libzelvaneui-dev"
own="$own|zelvaneui-tools|python3-zelvaneui"
depends=$(for deb in "${debs[@]}" "${old_debs[@]}"; do dpkg-deb -f "$deb" Depends | tr ',' '\n'; done |
  sed 's/^ *//; /^$/d' | grep -vE "^($own)( |:|\$)" | sort -u | paste -sd, -)
in_root sh -c "apt-get update -qq && apt-get satisfy -y -qq --no-install-recommends '$depends'" \
  >"$work/install.log" 2>&1 || {
  tail -30 "$work/install.log" >&2
  fail "installing the dependencies $depends (log: $work/install.log)"
}
listing >"$work/before.txt"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
servers=/usr/lib/$multiarch/zelvaneui
registry=$servers/registry
legacy_registry=/usr/share/zelvaneui/registry
# The hosts find the servers with nothing set, as root and as any user.
host_runs() {
  local host=$1
  chroot "$root" /usr/bin/env -i "$host" || fail "$host as root ($2)"
  chroot --userspec=nobody:nogroup "$root" /usr/bin/env -i "$host" || fail "$host as nobody ($2)"
  as_user "$host" || fail "$host as builder ($2)"
}

# 4. The older packages, then the upgrade to the new ones with apt.
in_root sh -c 'apt-get install -y -qq --no-install-recommends /tmp/old/*.deb' \
  >>"$work/install.log" 2>&1 || {
  tail -30 "$work/install.log" >&2
  fail "installing the packages of $old_version (log: $work/install.log)"
}
in_root sh -c 'apt-get install -y -qq --no-install-recommends /tmp/debs/*.deb' \
  >"$work/upgrade.log" 2>&1 || {
  tail -30 "$work/upgrade.log" >&2
  fail "upgrading to $new_version with apt (log: $work/upgrade.log)"
}
installed() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Version}' "$1" 2>/dev/null || true; }
for name in "${new_packages[@]}"; do
  [ "$(installed "$name")" = "ii  $new_version" ] ||
    fail "$name is not at $new_version after the upgrade: $(installed "$name")"
done
case "$(installed libzelvaneui13)" in
  ii*) fail "libzelvaneui13 of $old_version is still installed after the upgrade" ;;
esac
# A runtime or toolkit package of another SONAME stays, for what was built against it.
old_names=()
for deb in "${old_debs[@]}"; do old_names+=("$(dpkg-deb -f "$deb" Package)"); done
for name in "${old_names[@]}"; do
  case "$name" in
    libzelvanecom"$major"|libzelvanetk"$major") ;;
    libzelvanecom[0-9]*|libzelvanetk[0-9]*)
      case "$(installed "$name")" in
        ii*) ;;
        *) fail "$name of $old_version was removed by the upgrade: $(installed "$name")" ;;
      esac
      ;;
  esac
done
if ls "$root$legacy_registry"/*.entry >/dev/null 2>&1; then
  fail "the older packages' entries are left in $legacy_registry: $(ls "$root$legacy_registry")"
fi
stage "installing $old_version and upgrading to $new_version"

# Packaged programs and libraries carry no run path.
for f in "$root$servers"/*.so "$root/usr/lib/$multiarch"/libzelvane*.so.* \
    "$root"/usr/bin/comreg "$root"/usr/bin/zelvane-edit "$root"/usr/bin/faultlens-show \
    "$root"/usr/lib/python3/dist-packages/zelvaneui/*.so; do
  [ -L "$f" ] && continue
  if readelf -d "$f" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "${f#"$root"} has a run path: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"
  fi
done
# The four servers are registered by their package's own files, in the folder of the
# architecture, owned by root and writable by no one else.
for server in libzelvaneui libfaultlens libzelvane libfaultkit; do
  grep -qx "library=$servers/$server.so" "$root$registry"/*.entry 2>/dev/null ||
    fail "no entry in $registry names $servers/$server.so"
done
for entry in "$root$registry"/*.entry; do
  in_root dpkg -S "${entry#"$root"}" >/dev/null 2>&1 || fail "${entry#"$root"} belongs to no package"
done
[ "$(stat -c %U:%a "$root$registry")" = root:755 ] ||
  fail "$registry is $(stat -c %U:%a "$root$registry")"
as_user comreg list >"$work/comreg-list.txt" 2>&1 || fail "comreg list: $(cat "$work/comreg-list.txt")"
grep -q "Faultlens.Viewer" "$work/comreg-list.txt" ||
  fail "comreg list does not show the packaged servers: $(cat "$work/comreg-list.txt")"

# 5. Hosts built by a plain user against the -dev package with no prefix given, run with no
# environment at all. The README's examples are compiled into the CMake host as well.
mkdir -p "$root/home/builder/host" "$root/home/builder/chost"
cp -r "$source_dir/packaging/consumer/." "$root/home/builder/host/"
cp "$source_dir/README.md" "$root/home/builder/host/README.md"
cp -r "$source_dir/packaging/consumer-compat/." "$root/home/builder/chost/"
in_root chown -R builder:builder /home/builder
as_user sh -c 'cmake -S ~/host -B ~/host/build -DZELVANE_README=$HOME/host/README.md >/dev/null &&
  cmake --build ~/host/build' \
  >"$work/host.log" 2>&1 || { cat "$work/host.log" >&2; fail "building the host with find_package(ZelvaneUI)"; }
as_user sh -c 'c++ -o ~/host/consumer-pc ~/host/main.cpp $(pkg-config --cflags --libs zelvaneui)' \
  >>"$work/host.log" 2>&1 || { cat "$work/host.log" >&2; fail "building the host through pkg-config"; }
# The C part through zelvaneui-c, without a single warning; the C++ part through zelvaneui.
as_user sh -c 'cd ~/chost && cc -std=c11 -Werror -c chost.c $(pkg-config --cflags zelvaneui-c) &&
  c++ -o consumer-c main.cpp chost.o $(pkg-config --cflags --libs zelvaneui)' \
  >>"$work/host.log" 2>&1 || { cat "$work/host.log" >&2; fail "building the C host through zelvaneui-c"; }
# pkg-config gives canonical paths, and none that the compiler searches anyway.
flags=$(as_user pkg-config --cflags --libs zelvaneui zelvaneui-c)
case "$flags" in
  *..*|*-I/usr/include*) fail "pkg-config gives non-canonical or default paths: $flags" ;;
esac
chmod -R a+rX "$root/home/builder"
# Rebuilt against the new headers, hosts and servers link the new SONAME and no other.
for f in /home/builder/host/build/consumer /home/builder/host/consumer-pc \
    /home/builder/chost/consumer-c "$servers"/libzelvaneui.so "$servers"/libfaultlens.so \
    "$servers"/libzelvane.so "$servers"/libfaultkit.so; do
  needed=$(readelf -d "$root$f" | sed -n 's/.*(NEEDED).*\[\(libzelvanecom[^]]*\)\].*/\1/p')
  [ "$needed" = "libzelvanecom.so.$major" ] ||
    fail "$f links '$needed' rather than libzelvanecom.so.$major alone"
done
for host in /home/builder/host/build/consumer /home/builder/host/consumer-pc \
    /home/builder/chost/consumer-c; do
  host_runs "$host" "after the upgrade"
done
# The tools: the editor answers without a display.
cp "$source_dir/examples/criterion.json" "$root/home/builder/criterion.json"
as_user zelvane-edit --describe /home/builder/criterion.json >"$work/describe.txt" 2>&1 ||
  fail "zelvane-edit --describe: $(cat "$work/describe.txt")"
# The Python module, for a plain user with the system registry only.
described=$(as_user /usr/bin/python3 -c \
  "import zelvaneui; print(zelvaneui.Dispatch('Zelvane.DayListCriterion').Description)") ||
  fail "the Python module as builder"
[ "$described" = "No days" ] || fail "the Python module printed '$described'"
# Installing the packages over themselves keeps the servers registered.
in_root sh -c 'dpkg -i /tmp/debs/*.deb' >"$work/reinstall.log" 2>&1 || {
  cat "$work/reinstall.log" >&2
  fail "installing the packages over themselves"
}
host_runs /home/builder/host/consumer-pc "after installing the packages over themselves"
stage "building and running the hosts as a plain user"

# 6. Removing the servers unregisters them; purging leaves nothing of the packages behind.
in_root apt-get remove -y -qq "${new_packages[@]}" >"$work/remove.log" 2>&1 || {
  cat "$work/remove.log" >&2
  fail "removing the packages"
}
if [ -d "$root$registry" ]; then
  fail "$registry is left after removal: $(ls "$root$registry")"
fi
as_user /home/builder/host/consumer-pc >/dev/null 2>&1 &&
  fail "a host still creates the components after the servers were removed"
mapfile -t purged < <(printf '%s\n' "${new_packages[@]}" libzelvaneui13 "${old_names[@]}" | sort -u)
in_root dpkg --purge "${purged[@]}" \
  >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "purging the packages"; }
for name in "${purged[@]}"; do
  [ -z "$(installed "$name")" ] || [ "$(installed "$name")" = "un  " ] ||
    fail "dpkg still knows $name after purging: $(installed "$name")"
done
listing >"$work/after.txt"
if ! diff -u "$work/before.txt" "$work/after.txt" >"$work/left.diff"; then
  cat "$work/left.diff" >&2
  fail "purging left files behind or removed others"
fi
stage "removing and purging"
say "passed in $((SECONDS - started)) s"
