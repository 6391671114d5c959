#!/usr/bin/env bash
# Checks that no library exports a name of the runtime's private headers
# (runtime/**/*_p.h): a later public name could otherwise take its place,
# or it the public one's, with no compiler or linker saying so.
#
# Each private header declares its names between
# "#pragma GCC visibility push(hidden)" and "#pragma GCC visibility pop",
# in a namespace of its own whose last part or one before it is "internal"
# (rt::internal, rt::dw::internal::props ...), and a state class of a public
# class ("struct [[gnu::visibility(\"hidden\")]] Transaction::Impl") in rt.
# The check reads those namespaces and classes from the headers, then the
# dynamic symbols each library defines (nm -DC --defined-only), and exits 1
# naming every symbol of them a library exports, and every header that
# keeps a name outside that rule. libpq's functions, which runtime/pq_p.h
# declares as the runtime's own, count as its names too.
#
#   scripts/check-private-symbols.sh <source folder> <library>...
set -euo pipefail
ROOT="$1"
shift

failed=0
patterns=()
while IFS= read -r header; do
  name="${header#"$ROOT"/}"
  if ! grep -q '^#pragma GCC visibility push(hidden)' "$header" || ! grep -q '^#pragma GCC visibility pop' "$header"; then
    echo "$name: its names are not declared hidden (#pragma GCC visibility push(hidden) ... pop)"
    failed=1
  fi
  while IFS= read -r ns; do
    case "$ns" in
      rt) ;;  # the state classes of public classes, read below
      *internal | *internal::*) patterns+=("${ns}::") ;;
      *)
        echo "$name: namespace $ns is no private one (rt::...::internal)"
        failed=1
        ;;
    esac
  done < <(sed -n 's/^namespace \([A-Za-z0-9_:]*\) {.*/\1/p' "$header")
  while IFS= read -r nested; do
    patterns+=("rt::${nested}\\b")
  done < <(sed -n 's/^\(struct\|class\) \(\[\[[^]]*\]\] \)\?\([A-Za-z0-9_]*::[A-Za-z0-9_:]*\) {.*/\3/p' "$header")
  if grep -q '^#include <libpq-fe.h>' "$header"; then
    patterns+=("PQ[A-Za-z]*\\(")
  fi
done < <(find "$ROOT/runtime" -name '*_p.h' | sort)

if [ ${#patterns[@]} -eq 0 ]; then
  echo "no private names found under $ROOT/runtime"
  exit 1
fi
regex="$(printf '%s\n' "${patterns[@]}" | paste -sd'|')"
for lib in "$@"; do
  # "T rt::internal::readAll(...)": the demangled name from the third field
  # on, the entity's own (a public member taking a private type is none of
  # them), also under "vtable for", "typeinfo for", "non-virtual thunk to" ...
  exported="$(nm -DC --defined-only "$lib" | cut -d' ' -f3- |
    grep -E "^([A-Za-z -]+ (for|to) )?(${regex})" || true)"
  if [ -n "$exported" ]; then
    echo "$(basename "$lib") exports names of private headers:"
    echo "$exported" | sed 's/^/  /'
    failed=1
  fi
done
exit "$failed"
