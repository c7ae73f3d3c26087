#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Front end of the build: installs what is missing, configures, builds and runs.
#   ./build.sh run          build, register the servers and open the criterion editor
#   ./build.sh test         build and run the whole test suite headless
#   ./build.sh bench        build and run the benchmarks
#   ./build.sh sanitize     build with AddressSanitizer and UBSan and run the suite
#   ./build.sh fuzz [SECS] [TARGET...]  build the fuzz targets with clang, run each for SECS
#   ./build.sh screenshots  regenerate the README's screenshots
#   ./build.sh deb          build and lint the Debian source and binary packages in build-deb/
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
caller=$PWD
cd "$top"

say() { printf '==> %s\n' "$*"; }
die() { printf 'build.sh: %s\n' "$*" >&2; exit 1; }

jobs=$(nproc 2>/dev/null || echo 2)

bootstrap() {
  say "checking packages"
  "$top/scripts/bootstrap" || die "installing packages failed"
}

# configure DIR [cmake args...]
configure() {
  local dir=$1; shift
  local gen=()
  command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    say "configuring $dir"
    cmake -S "$top" -B "$dir" "${gen[@]}" "$@" || die "configuring failed"
  fi
}

build() {
  local dir=$1; shift
  say "building $dir"
  cmake --build "$dir" --parallel "$jobs" "$@" || die "building failed"
}

# in_tree PATH: PATH inside the tree, or PATH itself when it is absolute.
in_tree() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$top/$1" ;; esac; }
# shown PATH: a path of the tree as the caller types it: relative to the folder build.sh was run
# in when that holds it, else absolute.
shown() {
  local relative
  relative=$(realpath -m --relative-to="$caller" "$(in_tree "$1")")
  case $relative in ..*) in_tree "$1" ;; *) printf '%s\n' "$relative" ;; esac
}

register() {
  local dir
  dir=$(in_tree "$1")
  say "registering the servers in $dir/registry"
  # The runtime ignores a registry that others than its owner may write (umask 002).
  mkdir -p "$dir/registry" && chmod go-w "$dir/registry"
  local libs=()
  for name in zelvaneui faultlens zelvane faultkit; do
    libs+=("$dir/lib/zelvaneui/lib$name.so")
  done
  COM_REGISTRY_PATH="$dir/registry" "$dir/bin/comreg" register "${libs[@]}" >/dev/null \
    || die "registering the servers failed"
}

run_tests() {
  local dir=$1
  say "running the tests"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs" --timeout 300) \
    || die "tests failed"
}

cmd=${1:-test}
shift || true
case "$cmd" in
  test)
    bootstrap
    configure build
    build build
    run_tests build
    ;;
  run)
    # ZELVANE_PREPARED=DIR takes the build tree DIR as it is (no packages, no build), for the
    # suite's test that runs the commands printed here.
    dir=${ZELVANE_PREPARED:-build}
    if [ -z "${ZELVANE_PREPARED:-}" ]; then
      bootstrap
      configure build
      # Only the two hosts and what they run: the suite and the benchmarks are not needed.
      build build --target zelvane-edit faultlens-show comreg
    fi
    register "$dir"
    sample="$top/examples/criterion.json"
    tree=$(in_tree "$dir")
    work="$tree/criterion.json"
    [ -f "$work" ] || cp "$sample" "$work"
    editor=(env COM_REGISTRY_PATH="$tree/registry" "$tree/bin/zelvane-edit" "$work")
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
      virtual=${ZELVANE_XVFB:-}
      if [ -z "$virtual" ] && command -v xvfb-run >/dev/null 2>&1 && [ -t 0 ] && [ -t 2 ]; then
        printf 'build.sh: no display is available. Open the editor on a virtual display (Xvfb),\n' >&2
        printf '  where it runs but cannot be seen (end it with Ctrl+C)? [y/N] ' >&2
        read -r answer || answer=
        case "$answer" in [yY]*) virtual=1 ;; *) virtual=0 ;; esac
      fi
      if [ "$virtual" = 1 ] && command -v xvfb-run >/dev/null 2>&1; then
        say "opening the criterion editor on $work on a virtual display"
        exec xvfb-run -a "${editor[@]}"
      fi
      echo "build.sh: no display is available to open the editor. Either" >&2
      script=$(shown build.sh)
      case $script in */*) ;; *) script=./$script ;; esac
      echo "  - run $script run on a desktop (or with ssh -X), or" >&2
      if command -v xvfb-run >/dev/null 2>&1; then
        echo "  - open it on a virtual display, where it cannot be seen:  ZELVANE_XVFB=1 $script run" >&2
      else
        echo "  - install Xvfb (apt-get install xvfb xauth) and run:  ZELVANE_XVFB=1 $script run" >&2
      fi
      echo "  - or ask the editor without a window:" \
        " COM_REGISTRY_PATH=$(in_tree "$dir/registry") $(shown "$dir/bin/zelvane-edit")" \
        "--describe $(shown "$dir/criterion.json")" >&2
      exit 1
    fi
    say "opening the criterion editor on $work (a copy of examples/criterion.json)"
    exec "${editor[@]}"
    ;;
  bench)
    bootstrap
    configure build-bench -DCMAKE_BUILD_TYPE=Release
    build build-bench
    register build-bench
    status=0
    for b in build-bench/bin/bench_*; do
      [ -x "$b" ] || continue
      say "running $(basename "$b")"
      # No colours: the figures must start their lines for scripts that read them.
      COM_REGISTRY_PATH="$top/build-bench/registry" QT_QPA_PLATFORM=offscreen "$b" \
        --benchmark_color=false "$@" || status=1
    done
    exit $status
    ;;
  sanitize)
    bootstrap
    configure build-sanitize -DSANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
    build build-sanitize
    # A host built against the sanitized libraries (the package consumer test builds one) needs
    # the sanitizer runtime linked in first: CMake takes CXXFLAGS and LDFLAGS for a new project.
    # GCC 12's leak checker takes some blocks of dynamically loaded libraries' thread-local
    # storage for an older glibc's, depending only on where the heap put them, and its tracer
    # then crashes after a passing test; without the interception those blocks are not searched
    # for pointers, which can only add reports, never hide a leak.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
    LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    CXXFLAGS=-fsanitize=address,undefined LDFLAGS=-fsanitize=address,undefined \
      run_tests build-sanitize
    ;;
  fuzz)
    BOOTSTRAP_OPTIONAL=1 bootstrap
    command -v clang++ >/dev/null 2>&1 || die "the fuzz targets need clang++"
    # The libraries get coverage and the sanitizers too, so that faults inside them are found.
    configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DZELVANE_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSANITIZE=fuzzer-no-link,address,undefined
    build build-fuzz
    secs=${1:-60}
    shift || true
    only=("$@")
    export QT_QPA_PLATFORM=offscreen
    # As in the sanitizer suite: the leak checker's final pass must not look up dynamic TLS,
    # which crashes it now and then in processes with threads (the fault is the checker's).
    export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
    export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1
    mkdir -p build-fuzz/logs build-fuzz/artifacts
    # The most one input may take, in seconds: targets that check a time limit of their own
    # get a little more than it, so that a slow input is reported by the target's own check.
    input_limit() {
      case $1 in
        fuzz_icalendar|fuzz_helppages) echo 5 ;;
        fuzz_preview) echo 20 ;;
        *) echo 30 ;;
      esac
    }
    # fuzz_one TARGET: the inputs that once failed it, then fuzzing from the seeds.
    fuzz_one() {
      local f=$1 name corpus work log dict=()
      name=$(basename "$f")
      corpus="$top/fuzz/corpus/${name#fuzz_}"
      work="build-fuzz/corpus/${name#fuzz_}"
      log="build-fuzz/logs/$name.log"
      mkdir -p "$work" "$corpus"
      [ -f "$top/fuzz/dict/${name#fuzz_}.dict" ] && dict=(-dict="$top/fuzz/dict/${name#fuzz_}.dict")
      # Each run's log begins empty, so that its figures are this run's.
      : >"$log"
      if compgen -G "$top/fuzz/regressions/$name/*" >/dev/null; then
        "$f" "$top/fuzz/regressions/$name"/* >>"$log" 2>&1 || return 1
      fi
      "$f" -max_total_time="$secs" -timeout="$(input_limit "$name")" -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="build-fuzz/artifacts/$name-" "$work" "$corpus" >>"$log" 2>&1
    }
    parallel=$(( jobs < 6 ? jobs : 6 ))
    say "fuzzing each target for $secs s, $parallel at a time (logs in build-fuzz/logs)"
    names=()
    for f in build-fuzz/bin/fuzz_*; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then
        continue
      fi
      names+=("$name")
      rm -f "build-fuzz/logs/$name.status"
      while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
      ( if fuzz_one "$f"; then echo 0; else echo 1; fi >"build-fuzz/logs/$name.status" ) &
    done
    wait
    status=0
    for name in "${names[@]}"; do
      if [ "$(cat "build-fuzz/logs/$name.status" 2>/dev/null)" = 0 ]; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/logs/$name.log" | tail -1)
        say "$name: no fault in ${runs:-?} executions"
      else
        status=1
        echo "build.sh: $name found a fault; see build-fuzz/logs/$name.log" >&2
        grep -m1 -E 'ERROR|runtime error|fuzz:' "build-fuzz/logs/$name.log" >&2 || true
      fi
    done
    exit $status
    ;;
  screenshots)
    BOOTSTRAP_OPTIONAL=1 bootstrap
    configure build
    build build --target zelvane-screenshots zelvaneui faultlens zelvane faultkit comreg htmlhelp
    register build
    say "taking screenshots"
    # Whole windows, frames included: on a virtual X server with a window manager when there is
    # one, else grabs of the client areas offscreen. Fixed locales, so that the pictures do not
    # depend on the machine.
    xserver_pid= wm_pid= platform=offscreen display=${DISPLAY:-}
    if command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1; then
      # Xvfb picks a display that is free and writes its number to the file.
      number_file=$(mktemp)
      Xvfb -displayfd 3 -screen 0 3600x2400x24 -dpi 96 -nolisten tcp 3>"$number_file" \
        >/dev/null 2>&1 & xserver_pid=$!
      for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
      display=:$(head -n1 "$number_file"); rm -f "$number_file"
      DISPLAY=$display openbox >/dev/null 2>&1 & wm_pid=$!
      sleep 1
      platform=xcb
    fi
    shots() { # LOCALE FOLDER [SCALE [OPTIONS...]]
      local locale=$1 folder=$2 scale=${3:-1}
      shift $(( $# < 3 ? $# : 3 ))
      COM_REGISTRY_PATH="$top/build/registry" QT_QPA_PLATFORM=$platform DISPLAY=$display \
        QT_SCALE_FACTOR=$scale LANG=$locale LC_ALL=$locale \
        "$top/build/bin/zelvane-screenshots" "$@" "$folder"
    }
    status=0
    shots en_US.UTF-8 "$top/docs/screenshots" || status=1
    shots de_DE.UTF-8 "$top/docs/screenshots/de" || status=1
    shots fr_FR.UTF-8 "$top/docs/screenshots/fr" || status=1
    # Right to left in Hebrew on a dark palette at scale 2, and the preview's marks without
    # their colours.
    shots he_IL.UTF-8 "$top/docs/screenshots/he-reverse-dark-2x" 2 -reverse --dark || status=1
    shots en_US.UTF-8 "$top/docs/screenshots/greyscale" 1 --greyscale || status=1
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    [ -z "$xserver_pid" ] || kill "$xserver_pid" 2>/dev/null || true
    [ "$status" = 0 ] || die "taking screenshots failed"
    ;;
  deb)
    BOOTSTRAP_OPTIONAL=1 bootstrap
    say "building the Debian packages in build-deb/"
    "$top/scripts/build-debs" "$top/build-deb" || die "building the packages failed"
    say "packages in build-deb/:"
    ls -1 build-deb/*.dsc build-deb/*.deb
    ;;
  *)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
