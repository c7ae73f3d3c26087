#!/bin/sh
# SPDX-License-Identifier: MIT
# run_paths.sh DIR...: fails when a program or shared library under one of the folders has a run
# path (DT_RPATH or DT_RUNPATH) with an empty element or an element that is neither absolute nor
# relative to $ORIGIN. The loader takes both from the current directory, so starting a program
# from a folder that holds a planted library would run that library's code.
set -eu

command -v readelf >/dev/null 2>&1 || { echo "run_paths.sh: readelf is missing" >&2; exit 1; }

status=0
checked=0
list=$(mktemp)
trap 'rm -f "$list" "$list.bad"' EXIT

for dir in "$@"; do
  [ -d "$dir" ] || { echo "run_paths.sh: no folder $dir" >&2; exit 1; }
  # Executables and shared libraries; object files and archives have no run path. The Debian
  # package test builds the tree again below packaging/debian-test, as a distribution does
  # (with run paths left to the loader's own search); lintian checks what that build installs.
  find "$dir" -path "$dir/packaging/debian-test" -prune -o -type f \
    \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) ! -name '*.o' ! -name '*.a' -print >"$list"
  while IFS= read -r file; do
    magic=$(od -An -c -N4 "$file" 2>/dev/null | tr -d ' ')
    [ "$magic" = '177ELF' ] || continue
    checked=$((checked + 1))
    readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' |
    while IFS= read -r path; do
      # Split on ':' keeping empty elements, including a leading or trailing one.
      rest=$path
      while :; do
        element=${rest%%:*}
        case $element in
          '') echo "$file: run path '$path' has an empty element" ;;
          /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
          *) echo "$file: run path '$path' has the element '$element', relative to the current directory" ;;
        esac
        [ "$rest" = "${rest#*:}" ] && break
        rest=${rest#*:}
      done
    done >>"$list.bad"
  done <"$list"
done

if [ -s "$list.bad" ]; then
  cat "$list.bad" >&2
  status=1
fi
if [ "$checked" -eq 0 ]; then
  echo "run_paths.sh: no program or library found under $*" >&2
  exit 1
fi
[ $status -eq 0 ] && echo "run_paths.sh: $checked programs and libraries, every run path sound"
exit $status
