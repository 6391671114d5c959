#!/usr/bin/env bash
# Checks that the runtime's libraries export only what their public headers
# mark for export, so that no name of the runtime's own inside (a state
# class, an engine of a source file, a helper of a private header) is taken
# by a later public name of another library, or takes its place, with no
# compiler or linker saying so.
#
# The runtime's libraries are built with every name hidden
# (runtime/CMakeLists.txt); a public header (runtime/**/*.h but *_p.h) marks
# what they export with RT_EXPORT (runtime/export.h): a class, with its
# members and the classes it nests (marked where it is defined, or declared
# before), or a function or variable, by its name (a friend's in its
# namespace). The check reads those names from the public
# headers, then the dynamic symbols each library defines (nm -DC
# --defined-only), and exits 1 naming every symbol of an rt:: name (also
# under "vtable for", "typeinfo for", "non-virtual thunk to" ...) that is
# neither a marked function or variable nor a marked class or a member of
# one, whatever file defines it; and every function or variable outside any
# namespace (libpq's, which runtime/pq_p.h declares as the runtime's own,
# would stand in for libpq's own in the whole process). It fails as well
# when a library exports no rt:: name at all (no library of the runtime, or
# the names not read).
#
#   scripts/check-private-symbols.sh <source folder> <library>...
set -euo pipefail
ROOT="$1"
shift

# "C <class>" and "F <function or variable>", qualified, one a line. The
# headers are read as formatted (.clang-format): a namespace opens at the
# line's start and its closing brace stands there alone; a class nested in
# another is indented one step (4 columns) further.
marked="$(find "$ROOT/runtime" -name '*.h' ! -name '*_p.h' -print0 | sort -z | xargs -0 awk '
  function qualified(depth, name,   q, i) {
    q = ns
    for (i = 0; i < depth; i++) q = q "::" cls[i]
    return q "::" name
  }
  FNR == 1 { nsDepth = 0; ns = ""; top = 0 }
  { line = $0; sub(/[ \t]*\/\/.*$/, "", line) }
  line ~ /^namespace( [A-Za-z0-9_:]+)? \{$/ {
    name = line; sub(/^namespace ?/, "", name); sub(/ ?\{$/, "", name)
    if (name == "") name = "(anonymous namespace)"
    opened[++top] = "ns"; nsName[++nsDepth] = name
    ns = nsDepth == 1 ? name : ns "::" name
    next
  }
  line ~ /^\{$/ { opened[++top] = "body"; next }
  line ~ /^\}( |$)/ {
    if (top > 0 && opened[top--] == "ns") {
      nsDepth--; ns = ""
      for (i = 1; i <= nsDepth; i++) ns = ns (i > 1 ? "::" : "") nsName[i]
    }
    next
  }
  ns !~ /^rt(::|$)/ { next }
  # A class marked where it is declared before its definition.
  line ~ /^ *(class|struct|union) RT_EXPORT [A-Za-z_][A-Za-z0-9_]*;$/ {
    match(line, /^ */); depth = int(RLENGTH / 4)
    name = line; sub(/^.*RT_EXPORT /, "", name); sub(/;$/, "", name)
    declared[qualified(depth, name)] = 1
    next
  }
  # A class defined here (not declared only: "class X;").
  line ~ /^ *(template <.*> )?(class|struct|union) / && line !~ /^[^{]*;/ {
    match(line, /^ */); depth = int(RLENGTH / 4)
    head = line; sub(/^ *(template <.*> )?(class|struct|union) /, "", head)
    isMarked = 0
    while (match(head, /^(\[\[[^]]*\]\]|RT_EXPORT|alignas\([^)]*\)) /)) {
      if (substr(head, 1, RLENGTH) == "RT_EXPORT ") isMarked = 1
      head = substr(head, RLENGTH + 1)
    }
    if (!match(head, /^[A-Za-z_][A-Za-z0-9_]*/)) next
    name = substr(head, 1, RLENGTH)
    for (i = 0; i < depth; i++) if (exported[i]) isMarked = 1
    if (qualified(depth, name) in declared) isMarked = 1
    if (isMarked) print "C " qualified(depth, name)
    cls[depth] = name; exported[depth] = isMarked
    next
  }
  # A function or variable marked: its name before "(" (or before ";", "="
  # or "{" for a variable), its declaration read on to the next line while
  # it has none of them.
  line ~ /RT_EXPORT / {
    match(line, /^ */); depth = int(RLENGTH / 4)
    decl = substr(line, index(line, "RT_EXPORT ") + 10)
    while (decl !~ /[(;={]/ && (getline next_line) > 0) decl = decl " " next_line
    if (line ~ /^ *friend /) depth = 0
    if (match(decl, /(^|[ :*&])operator([^A-Za-z0-9_(][^(]*|\(\))/)) {
      name = substr(decl, RSTART, RLENGTH); sub(/^.*operator */, "", name); sub(/ +$/, "", name)
      name = "operator" (name ~ /^[A-Za-z_]/ ? " " : "") name
    } else {
      sub(/[(;={].*/, "", decl)
      while (gsub(/<[^<>]*>/, "", decl)) {}
      sub(/[ \t]+$/, "", decl); sub(/\[[^]]*\]$/, "", decl)
      if (!match(decl, /[A-Za-z_~][A-Za-z0-9_]*$/)) next
      name = substr(decl, RSTART, RLENGTH)
    }
    print "F " qualified(depth, name)
  }
' | sort -u)"

if ! grep -q '^C ' <<<"$marked"; then
  echo "no class of $ROOT/runtime is marked RT_EXPORT"
  exit 1
fi

failed=0
for lib in "$@"; do
  # Each symbol's entity: its qualified name without template arguments,
  # parameters or return type ("vtable for rt::Value" -> rt::Value,
  # "rt::Value::toString() const" -> rt::Value::toString); an rt:: name is
  # the runtime's. It is marked when a public header marks it or the class
  # it is a member of.
  report="$( (echo "$marked"; echo "--"; nm -DC --defined-only "$lib" | cut -d' ' -f3-) | awk '
    function entity(s,   i, c, depth, start, rest) {
      while (match(s, /^([A-Za-z -]+ (for|to)|reference temporary #[0-9]+ for) /)) s = substr(s, RLENGTH + 1)
      gsub(/\[abi:[^]]*\]/, "", s)
      depth = 0; start = 1
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (depth == 0 && substr(s, i, 8) == "operator" && (i == 1 || substr(s, i - 1, 1) ~ /[: ]/) &&
            substr(s, i + 8, 1) !~ /[A-Za-z0-9_]/) {
          rest = substr(s, i + 8)
          if (substr(rest, 1, 2) == "()") return strip(substr(s, start, i + 10 - start))
          c = index(rest, "(")
          return strip(c ? substr(s, start, i + 7 + c - start) : substr(s, start))
        }
        if (substr(s, i, 21) == "(anonymous namespace)") { i += 20; continue }
        if (depth == 0 && substr(s, i, 9) == "decltype(") {
          for (depth = 0; i <= length(s); i++) {
            c = substr(s, i, 1)
            if (c == "(") depth++
            else if (c == ")" && --depth == 0) break
          }
          continue
        }
        if (c == "<") depth++
        else if (c == ">") depth--
        else if (depth == 0 && c == " ") start = i + 1
        else if (depth == 0 && c == "(") return strip(substr(s, start, i - start))
      }
      return strip(substr(s, start))
    }
    # Template arguments out, but an operator kept whole ("operator<"); a
    # type a typeinfo is of as its class ("rt::Value const*" -> rt::Value).
    function strip(name,   op) {
      sub(/-in-.*/, "", name)
      op = ""
      if (match(name, /(^|::)operator([^A-Za-z0-9_]|$)/)) {
        op = substr(name, RSTART); name = substr(name, 1, RSTART - 1)
      }
      while (gsub(/<[^<>]*>/, "", name)) {}
      while (sub(/( const|\*|&)$/, "", name)) {}
      return name op
    }
    !symbols && $0 == "--" { symbols = 1; next }
    !symbols { if ($1 == "C") cls[substr($0, 3)] = 1; else fn[substr($0, 3)] = 1; next }
    {
      name = entity($0)
      # Outside any namespace: a function or variable of the runtime
      # (an instance of a template of Qt or the standard library is none).
      if (name !~ /::/ && name ~ /^[A-Za-z]/ && name !~ /^operator/ && $0 !~ /<| (for|to) /) {
        print "  " $0
        next
      }
      if (name !~ /^rt::/) next
      seen++
      owner = name; sub(/::[^:]*$/, "", owner)
      if (!(name in fn) && !(name in cls) && !(owner in cls)) print "  " $0
    }
    END { if (!seen) print "  (no rt:: name)" }
  ' | LC_ALL=C sort)"
  if [ -n "$report" ]; then
    echo "$(basename "$lib") exports what no public header of $ROOT/runtime marks RT_EXPORT:"
    echo "$report"
    failed=1
  fi
done
exit "$failed"
