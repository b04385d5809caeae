#!/usr/bin/env bash
# Installs, from Debian's archive, whichever of the project's packages are missing. Prints one line
# per package group it installs and the package manager's errors; the whole log is kept in
# build/setup.log for when something fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
mkdir -p "$top/build"
log="$top/build/setup.log"
: >"$log"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# group names and their missing packages, in the file's order
groups=()
declare -A missing=()
group="packages"
while IFS= read -r line || [ -n "$line" ]; do
  line="${line%%$'\r'}"
  case "$line" in
    '## '*) group="${line#\#\# }"; continue ;;
    '#'* | '') continue ;;
  esac
  installed "$line" && continue
  [ -n "${missing[$group]+x}" ] || groups+=("$group")
  missing[$group]="${missing[$group]:-} $line"
done <"$here/packages.txt"

if [ ${#groups[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Runs one package-manager step quietly; on failure shows its errors and where the log is.
step() {
  local what="$1"
  shift
  echo "### $what: $*" >>"$log"
  if ! "${sudo_cmd[@]}" "$@" >>"$log" 2>&1; then
    echo "setup: $what failed:" >&2
    grep -E '^(E:|W:|Err:|dpkg: error)' "$log" | tail -n 20 >&2 || true
    echo "setup: the whole log is in $log" >&2
    exit 1
  fi
}

step "package lists" apt-get update -q
for g in "${groups[@]}"; do
  read -r -a pkgs <<<"${missing[$g]}"
  step "$g" apt-get install -y -q --no-install-recommends "${pkgs[@]}"
  echo "setup: $g: installed ${pkgs[*]}"
done
grep -E '^(E:|W:)' "$log" >&2 || true
