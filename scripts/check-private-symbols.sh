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
# namespace).
#
# The marks are read as the compiler reads them, whatever the layout of the
# headers: clang++ compiles one file that includes every public header (with
# the options given after "--": the include folders and definitions a user
# of the runtime compiles them with) and prints its syntax tree of namespace
# rt (-ast-dump). A mark is the visibility attribute RT_EXPORT stands for,
# "default" (or "protected") on the declaration in that tree, given there or
# inherited from an earlier declaration, in a public header (by the file
# clang names for it); a class defined in a public header inside a marked
# one is marked with it unless it says otherwise. What the tree shows is
# read in the form clang prints it; a line of the namespace's tree in
# another form stops the check (status 2).
#
# Then the dynamic symbols each library defines (nm -DC --defined-only): the
# check exits 1 naming every symbol of an rt:: name (also under "vtable
# for", "typeinfo for", "non-virtual thunk to" ...) that is neither a marked
# function or variable nor a marked class or a member of one, whatever file
# defines it (a class a public header declares in a marked one and no public
# header defines, the state class of a source file, is no member of it: its
# vtable and type information are named too); and every function or
# variable outside any namespace (libpq's, which runtime/pq_p.h declares as
# the runtime's own, would stand in for libpq's own in the whole process).
# It exits 1 as well when a library exports no rt:: name at all.
#
# It never passes without looking: it exits 2, saying why, when clang++ or
# nm is missing, a public header cannot be read or compiled, a library
# cannot be read, clang's tree is not understood, or no marked class is
# read at all.
#
#   scripts/check-private-symbols.sh <source folder> <library>... -- <clang option>...
set -euo pipefail

cannot() {
  echo "check-private-symbols: cannot check: $*" >&2
  exit 2
}

[ $# -ge 1 ] || cannot "usage: $0 <source folder> <library>... -- <clang option>..."
ROOT="${1%/}"
shift
libraries=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  libraries+=("$1")
  shift
done
[ $# -gt 0 ] || cannot "no \"--\" before the options that compile the public headers"
shift
options=()
for o in "$@"; do
  if [ -n "$o" ]; then options+=("$o"); fi
done
[ ${#libraries[@]} -gt 0 ] || cannot "no library given"
command -v clang++ >/dev/null || cannot "no clang++ on PATH to read the public headers with (scripts/install-deps.sh installs clang)"
command -v nm >/dev/null || cannot "no nm on PATH to read the libraries' symbols with (binutils)"
[ -d "$ROOT/runtime" ] || cannot "no folder $ROOT/runtime"
for lib in "${libraries[@]}"; do
  if [ ! -f "$lib" ] || [ ! -r "$lib" ]; then cannot "cannot read the library $lib"; fi
done

work="$(mktemp -d)" || cannot "no temporary folder"
trap 'rm -rf "$work"' EXIT
find "$ROOT/runtime" -name '*.h' ! -name '*_p.h' -print0 | LC_ALL=C sort -z >"$work/headers" ||
  cannot "cannot list the public headers of $ROOT/runtime"
[ -s "$work/headers" ] || cannot "no public header in $ROOT/runtime"
: >"$work/unit.cpp"
while IFS= read -r -d '' header; do
  [ -r "$header" ] || cannot "cannot read the public header $header"
  printf '#include "%s"\n' "$header" >>"$work/unit.cpp"
done <"$work/headers"
# The public headers by the names they are included by and their real paths.
{ tr '\0' '\n' <"$work/headers" && xargs -0 realpath -e -- <"$work/headers"; } >"$work/public" ||
  cannot "cannot find the real paths of the public headers of $ROOT/runtime"

# Namespace rt as clang reads it: -ast-dump-filter=rt prints each
# declaration whose qualified name holds "rt" (each namespace rt whole, a
# member of it defined outside it, and others, which are left aside), each
# after a line "Dumping <qualified name>:". The bodies of function templates
# declare nothing a library exports: left unread, they save a fifth of the
# time, which is mostly Qt's headers.
if ! clang++ -x c++ -fsyntax-only -fPIC -w -fdelayed-template-parsing "${options[@]}" \
     -Xclang -ast-dump -Xclang -ast-dump-filter=rt "$work/unit.cpp" >"$work/tree" 2>"$work/errors"; then
  head -n 40 "$work/errors" >&2
  cannot "clang++ could not compile the public headers of $ROOT/runtime (above)"
fi

# The reader of clang's tree: "C <class>", "F <function or variable>"
# marked, "D <class>" a class a public header declares in another one and
# none defines; qualified, one a line.
read -r -d '' reader <<'AWK' || true
function fail(why) {
  printf "clang's tree, line %d: %s\n  %s\n", NR, why, $0 > "/dev/stderr"
  failed = 1
  exit 2
}
function isFlag(word) {
  return word ~ /^(imported|hidden|implicit|used|referenced|invalid|constexpr|consteval|multiversion)$/
}
# Whether a file clang names is a public header: by the name it was
# included by, else by its real path ("" for none: <built-in> ...).
function inPublic(path,   command, real) {
  if (path in isPublic) return isPublic[path]
  real = ""
  if (path !~ /'/) {
    command = "realpath -e -- '" path "' 2>/dev/null"
    command | getline real
    close(command)
  }
  return isPublic[path] = (real in isPublic)
}
BEGIN { while ((getline p < public) > 0) isPublic[p] = 1 }
/^Dumping / {
  name = substr($0, 9); sub(/:$/, "", name)
  inRt = name == "rt" || substr(name, 1, 4) == "rt::"
  rootName = name; file = ""; rootLine = 1
  next
}
!inRt || $0 == "" { next }
{
  line = $0
  if (rootLine) {
    if (line ~ /^[|` ]/) fail("no declaration where the tree begins")
    depth = 0; rootLine = 0
  } else {
    if (!match(line, /^([|` ] )*[|`]-/)) fail("not a node of the tree")
    depth = RLENGTH / 2; line = substr(line, RLENGTH + 1)
  }
  gsub(/<invalid sloc>/, "@invalid-sloc", line); gsub(/<built-in>/, "@built-in", line)
  gsub(/<scratch space>/, "@scratch-space", line); gsub(/<command line>/, "@command-line", line)
  # The file of the last place printed: a place names its file only when it
  # is another than the last one's ("line:L:C" and "col:C" keep it).
  head = line; sub(/['"].*/, "", head)
  while (match(head, /(^|[ <,])[^ <>,]+:[0-9]+:[0-9]+/)) {
    place = substr(head, RSTART, RLENGTH); sub(/^[ <,]/, "", place)
    head = substr(head, RSTART + RLENGTH)
    if (place !~ /^line:/) { sub(/:[0-9]+:[0-9]+$/, "", place); file = place }
  }
  kind = line; sub(/ .*/, "", kind)
  node[depth] = 0
  if (kind == "VisibilityAttr") {
    if (depth > 0 && node[depth - 1]) {
      visibility[node[depth - 1]] = line; sub(/.* /, "", visibility[node[depth - 1]])
    }
    next
  }
  if (kind !~ /Decl$/) { scope[depth] = ""; next }
  if (!match(line, /^[A-Za-z]+ 0x[0-9a-f]+( parent 0x[0-9a-f]+)?( prev 0x[0-9a-f]+)? <[^<>]*> [^ ]+/))
    fail("a declaration not in the form clang prints one")
  tail = substr(line, RLENGTH + 1)
  address = line; sub(/^[A-Za-z]+ /, "", address); sub(/ .*/, "", address)
  # Where it belongs: the namespace or class it is in in the tree, else
  # the one it names as its parent (a friend's namespace, the class of a
  # member defined outside it).
  if (depth == 0) {
    outer = rootName; sub(/(::)?[^:]*$/, "", outer)
    inClass = 0
  } else {
    outer = scope[depth - 1]; inClass = classScope[depth - 1]
  }
  if (line ~ /^[A-Za-z]+ 0x[0-9a-f]+ parent /) {
    parent = line; sub(/^[A-Za-z]+ 0x[0-9a-f]+ parent /, "", parent); sub(/ .*/, "", parent)
    outer = parent in nameOf ? nameOf[parent] : ""
    inClass = parent in isClass
  }
  scope[depth] = ""; classScope[depth] = 0
  n = split(tail, word, " ")
  if (kind ~ /^(LinkageSpec|ClassTemplate|FunctionTemplate|VarTemplate|Friend|Export)Decl$/) {
    scope[depth] = outer; classScope[depth] = inClass
    next
  }
  if (depth > 0 && outer == "") next
  if (kind == "NamespaceDecl") {
    sub(/ original Namespace 0x[0-9a-f]+ '[^']*'$/, "", tail); sub(/ inline$/, "", tail)
    n = split(tail, word, " ")
    name = n ? word[n] : "(anonymous namespace)"
    nameOf[address] = scope[depth] = depth == 0 ? rootName : outer "::" name
    next
  }
  if (kind ~ /^(CXXRecord|ClassTemplateSpecialization|ClassTemplatePartialSpecialization)Decl$/) {
    for (i = 1; i <= n && word[i] !~ /^(class|struct|union|__interface)$/; i++)
      if (!isFlag(word[i]) && word[i] != "in") fail("a class without its keyword")
    if (i > n) fail("a class without its keyword")
    definition = word[n] == "definition" && n > i
    name = i < n && !(i + 1 == n && definition) ? word[i + 1] : ""
    implicit = 0
    for (j = 1; j < i; j++) if (word[j] == "implicit") implicit = 1
    if (name == "" || implicit) next
    qualified = depth == 0 ? rootName : outer "::" name
    nameOf[address] = scope[depth] = qualified; isClass[address] = 1; classScope[depth] = 1
    decls++; node[depth] = decls
    declKind[decls] = definition ? "class" : "declared"; declName[decls] = qualified
    declOuter[decls] = inClass ? outer : ""; declFile[decls] = file
    next
  }
  if (kind ~ /^(Function|CXXMethod|CXXConstructor|CXXDestructor|CXXConversion|Var)Decl$/) {
    q = index(tail, " '")
    if (!q) fail("a function or variable without its type")
    n = split(substr(tail, 1, q - 1), word, " ")
    if (!n) fail("a function or variable without its name")
    for (i = 1; i < n && word[i] != "operator" && isFlag(word[i]); i++) {}
    name = word[i]
    for (i++; i <= n; i++) name = name " " word[i]
    decls++; node[depth] = decls
    declKind[decls] = "function"; declName[decls] = depth == 0 ? rootName : outer "::" name
    declOuter[decls] = inClass ? outer : ""; declFile[decls] = file
  }
}
END {
  if (failed) exit 2
  for (i = 1; i <= decls; i++) {
    name = declName[i]
    v = visibility[i]
    if (name !~ /^rt::/ || (declKind[i] == "function" && v !~ /^(Default|Protected)$/)) continue
    if (!inPublic(declFile[i])) continue
    if (declKind[i] == "function") {
      print "F " name
    } else if (declKind[i] == "declared") {
      if (declOuter[i] != "") declaredIn[name] = 1
    } else {
      defined[name] = 1
      if (v ~ /^(Default|Protected)$/ || (v == "" && declOuter[i] != "" && declOuter[i] in markedClass)) {
        markedClass[name] = 1
        print "C " name
      }
    }
  }
  for (name in declaredIn) if (!(name in defined)) print "D " name
}
AWK
if ! marked="$(awk -v public="$work/public" "$reader" "$work/tree" | LC_ALL=C sort -u)"; then
  cannot "clang's tree of the public headers of $ROOT/runtime is not in the form this check reads"
fi

if ! grep -q '^C ' <<<"$marked"; then
  cannot "clang's tree of the public headers of $ROOT/runtime shows no class marked RT_EXPORT"
fi

failed=0
for lib in "${libraries[@]}"; do
  symbols="$(nm -DC --defined-only "$lib" 2>"$work/errors")" ||
    cannot "nm could not read the dynamic symbols of $lib: $(head -n 3 "$work/errors")"
  # Each symbol's entity: its qualified name without template arguments,
  # parameters or return type ("vtable for rt::Value" -> rt::Value,
  # "rt::Value::toString() const" -> rt::Value::toString); an rt:: name is
  # the runtime's. It is marked when a public header marks it or the class
  # it is a member of (a class declared only is none).
  report="$( (echo "$marked"; echo "--"; cut -d' ' -f3- <<<"$symbols") | awk '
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
    !symbols {
      if ($1 == "C") cls[substr($0, 3)] = 1
      else if ($1 == "D") declaredOnly[substr($0, 3)] = 1
      else fn[substr($0, 3)] = 1
      next
    }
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
      if (!(name in fn) && !(name in cls) && (!(owner in cls) || name in declaredOnly)) print "  " $0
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
