#!/bin/sh
# SPDX-License-Identifier: MIT
# check_options.sh PROGRAM MANPAGE [README SECTION]: the long options that `PROGRAM --help` lists
# are the ones the manual page documents (--help itself aside), and each is described in the
# README's section SECTION (a heading line, up to the next heading of the same level).
set -eu
program=$1
manpage=$2
options() { grep -oE -- '--[a-z][a-z0-9-]*' | grep -vxE -- '--help(-all)?' | LC_ALL=C sort -u; }

help=$("$program" --help 2>&1) || { echo "$program --help failed: $help" >&2; exit 1; }
from_help=$(printf '%s\n' "$help" | options)
from_man=$(sed 's/\\-/-/g' "$manpage" | options)
status=0
if [ "$from_help" != "$from_man" ]; then
  echo "$(basename "$program") --help and $(basename "$manpage") document different options:" >&2
  printf '%s\n' "$from_help" >"${TMPDIR:-/tmp}/help.$$"
  printf '%s\n' "$from_man" | diff -u --label "--help" --label "$(basename "$manpage")" \
    "${TMPDIR:-/tmp}/help.$$" - >&2 || true
  rm -f "${TMPDIR:-/tmp}/help.$$"
  status=1
fi
if [ $# -ge 4 ]; then
  readme=$3
  heading=$4
  level=$(printf '%s\n' "$heading" | sed 's/^\(#*\).*/\1/')
  section=$(awk -v h="$heading" -v l="$level" '
    $0 == h { on = 1; next }
    on && index($0, l " ") == 1 { exit }
    on { print }' "$readme")
  [ -n "$section" ] || { echo "no section '$heading' in $readme" >&2; exit 1; }
  for option in $from_help; do
    if ! printf '%s\n' "$section" | grep -q -- "$option"; then
      echo "the README's section '$heading' does not describe $option" >&2
      status=1
    fi
  done
fi
exit $status
