#!/usr/bin/env bash
# Checks that every package the build actually used comes from the install
# list: for each build folder given, the paths in its CMake cache that name
# what configure found (package configuration folders *_DIR, libraries,
# include folders, programs) are looked up with dpkg; each must belong to a
# package that scripts/install-deps.sh names or gets as a dependency
# (Depends and Pre-Depends, as apt installs them without recommends).
# Exits 1 naming the package and the cache entry when one does not.
#
#   scripts/check-deps.sh build [build-check ...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -gt 0 ] || set -- "$ROOT/build"

# shellcheck source=scripts/install-deps.sh
PACKAGES=()
eval "$(sed -n '/^PACKAGES=(/,/^)/p' "$ROOT/scripts/install-deps.sh")"

# Closure of the list over the installed packages' dependencies. An
# alternative group counts every installed alternative (apt took one of
# them); a virtual name counts the installed packages that provide it.
closure="$(
  dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
  awk -F'\t' -v roots="${PACKAGES[*]}" '
    function name(s) { sub(/^[ \t]+/, "", s); sub(/[ \t(:].*$/, "", s); return s }
    $2 ~ /^ii/ {
      installed[$1] = 1; deps[$1] = $4
      n = split($3, pv, ",")
      for (i = 1; i <= n; i++) { p = name(pv[i]); if (p != "") providers[p] = providers[p] " " $1 }
    }
    END {
      n = split(roots, queue, " "); head = 1
      while (head <= n) {
        p = queue[head++]
        if (p == "" || (p in seen)) continue
        seen[p] = 1
        if (!(p in installed)) {            # a virtual package: its providers
          m = split(providers[p], pr, " ")
          for (i = 1; i <= m; i++) queue[++n] = pr[i]
          continue
        }
        g = split(deps[p], groups, ",")
        for (i = 1; i <= g; i++) {
          a = split(groups[i], alts, "|")
          for (j = 1; j <= a; j++) {
            d = name(alts[j])
            if (d == "") continue
            if (d in installed) queue[++n] = d
            else if (d in providers) queue[++n] = d
          }
        }
      }
      for (p in seen) if (p in installed) print p
    }'
)"
declare -A inList=()
while read -r p; do [ -n "$p" ] && inList["$p"]=1; done <<<"$closure"

# What the build read: every package configuration folder (*_DIR), and the
# libraries and include folders of the packages our CMake files find through
# find modules (find_package names of the project; a module may name its
# entries in capitals, with a component between, as OPENSSL_CRYPTO_LIBRARY).
mapfile -t finders < <(grep -rhoE 'find_package\(\s*[A-Za-z0-9_.+-]+' --include=CMakeLists.txt --include='*.cmake' "$ROOT" |
                       sed -E 's/find_package\(\s*//' | sort -u)
pattern='^[A-Za-z0-9_.+-]+_DIR'
for f in "${finders[@]}"; do
  pattern+="|^${f}_(LIBRARY|LIBRARIES|INCLUDE_DIR)|^${f^^}_([A-Z0-9]+_)?(LIBRARY|LIBRARIES|INCLUDE_DIR)"
done

keys=(); files=()
for build in "$@"; do
  cache="$build/CMakeCache.txt"
  [ -f "$cache" ] || { echo "check-deps: no CMake cache in $build" >&2; exit 1; }
  while IFS='=' read -r entry path; do
    key="${entry%%:*}"
    [ -e "$path" ] || continue
    if [[ "$key" == *_DIR && -d "$path" ]]; then
      found=0
      while IFS= read -r f; do keys+=("$key"); files+=("$f"); found=1; done \
        < <(find "$path" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) | sort)
      [ $found -eq 1 ] && continue
    fi
    keys+=("$key"); files+=("$path")
  done < <(grep -E ':(PATH|FILEPATH)=' "$cache" | grep -E "($pattern):" | grep -v 'NOTFOUND$' |
           sed -E 's/^([^:]+):[A-Z]+=/\1:=/')
done

# One dpkg query for all paths (then their resolved forms for the misses).
declare -A owner=()
lookup() {
  local line
  while IFS= read -r line; do
    case "$line" in diversion*) continue ;; esac
    owner["${line#*: }"]="${line%%: /*}"
  done < <(dpkg-query -S "$@" 2>/dev/null || true)
}
[ ${#files[@]} -gt 0 ] && lookup "${files[@]}"
declare -A resolved=()
misses=()
for f in "${files[@]}"; do
  if [ -z "${owner[$f]:-}" ]; then r="$(readlink -f "$f")"; resolved["$f"]="$r"; misses+=("$r"); fi
done
[ ${#misses[@]} -gt 0 ] && lookup "${misses[@]}"

status=0
for i in "${!files[@]}"; do
  f="${files[$i]}"; key="${keys[$i]}"
  owners="${owner[$f]:-${owner[${resolved[$f]:-/}]:-}}"
  case "$f" in /usr/*|/lib*|/bin/*|/opt/*|/etc/*) ;; *) [ -z "$owners" ] && continue ;; esac
  if [ -z "$owners" ]; then
    echo "check-deps: $key ($f) belongs to no Debian package" >&2
    status=1
    continue
  fi
  ok=0
  for p in ${owners//,/ }; do p="${p%%:*}"; [ -n "${inList[$p]:-}" ] && ok=1; done
  if [ $ok -eq 0 ]; then
    echo "check-deps: $key ($f) comes from ${owners}, which scripts/install-deps.sh does not install" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-deps: the ${#files[@]} package files the build read all come from the install list"
exit $status
