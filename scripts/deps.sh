# shellcheck shell=bash
# The Debian packages the scripts need, listed one a line in scripts/packages-*.txt.
# When nothing is missing no apt runs at all, so a warm start costs one dpkg-query.

# Prints the packages listed in the given files, one a line, without the comments
# (from "#" on) and blank lines.
listed_packages() {
  local pkg file
  for file in "$@"; do
    while read -r pkg; do
      pkg=${pkg%%#*}
      pkg=${pkg//[[:space:]]/}
      [ -z "$pkg" ] || echo "$pkg"
    done <"$file"
  done
}

# Prints the packages listed in the given files that are not installed, one a line,
# each once. A name without an architecture ("libsdl2-dev") asks for the machine's own
# or an "all" package, as apt reads it; "libsdl2-dev:arm64" for that architecture. A name
# that a listed package installed for the machine provides counts as installed (a
# Node.js that brings its own npm provides npm).
missing_packages() {
  local wanted=() pkg status name arch provides native
  local -A installed=() told=()
  mapfile -t wanted < <(listed_packages "$@")
  [ ${#wanted[@]} -eq 0 ] && return 0
  native=$(dpkg --print-architecture)
  # One query for all of them. It prints a line for every instance of a package, so one
  # installed for two architectures gives two lines; a package dpkg has never heard of
  # gives none (and a complaint on standard error).
  while read -r status name arch provides; do
    [ "$status" = installed ] || continue
    installed[$name:$arch]=1
    [ "$arch" = all ] || [ "$arch" = "$native" ] || continue
    installed[$name]=1
    # "a, b (= 1.0), c": each name, without its version.
    while read -r pkg _; do
      [ -z "$pkg" ] || installed[$pkg]=1
    done < <(tr ',' '\n' <<<"$provides")
  done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Architecture} ${Provides}\n' \
             "${wanted[@]}" 2>/dev/null || true)
  for pkg in "${wanted[@]}"; do
    [ -n "${installed[$pkg]-}" ] || [ -n "${told[$pkg]-}" ] && continue
    told[$pkg]=1
    echo "$pkg"
  done
}

# Installs the packages listed in the given files that are missing: as root it installs
# them, otherwise it prints the exact command and stops.
need_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing missing packages: ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "Some Debian packages are missing. Install them as root with:" >&2
    echo "apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# As need_packages, for packages of other architectures beside the machine's own, but
# without upgrading any package that is installed: a package that must have the same
# version in every architecture (libc6:arm64 beside libc6) would else take the machine's
# own along to a newer version. What apt would do is asked first (apt-get -s); a package
# of the machine's it would upgrade is asked for, in the other architecture, at the
# version installed; when apt would upgrade one all the same, nothing is installed and
# the upgrades are named.
need_packages_without_upgrades() {
  local missing pins=() plan upgrades name version foreign pin added _
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some Debian packages are missing. Install them as root with:" >&2
    echo "apt-get install -y --no-upgrade ${missing[*]}"
    exit 1
  fi
  echo "Installing missing packages: ${missing[*]}" >&2
  apt-get update -qq
  for _ in 1 2 3 4; do
    plan=$(apt-get install -s -qq --no-install-recommends --no-upgrade "${missing[@]}" "${pins[@]}") ||
      { echo "$plan" >&2; exit 1; }
    # "Inst NAME [INSTALLED] (NEW ...)" upgrades; "Inst NAME:ARCH (NEW ...)" is new.
    upgrades=$(grep -E '^Inst [^ ]+ \[' <<<"$plan" || true)
    [ -n "$upgrades" ] || break
    added=no
    while read -r _ name version _; do
      version=${version#[}
      version=${version%]}
      while read -r _ foreign _; do
        if [ "${foreign%%:*}" != "${name%%:*}" ] || [ "$foreign" = "$name" ]; then continue; fi
        pin="$foreign=$version"
        [[ " ${pins[*]} " != *" $pin "* ]] || continue
        pins+=("$pin")
        added=yes
      done < <(grep -E '^Inst [^ ]+ \(' <<<"$plan")
    done <<<"$upgrades"
    [ "$added" = yes ] || break
  done
  if [ -n "$upgrades" ]; then
    echo "Installing ${missing[*]} would upgrade packages of this machine:" >&2
    echo "$upgrades" >&2
    echo "Nothing was installed: upgrade them first (apt-get upgrade), or install by hand." >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-upgrade \
    "${missing[@]}" "${pins[@]}" >&2
}

# Installs the npm packages that FOLDER's package.json and package-lock.json pin into
# DEST/node_modules with npm ci, unless DEST holds them already from the same lock (noted
# once npm ci has succeeded). Only the tests use them (axe-core, for the page's
# accessibility test).
need_npm_packages() {
  local folder=$1 dest=$2
  cmp -s "$folder/package-lock.json" "$dest/installed-lock.json" && return 0
  echo "Installing the npm packages of $folder into $dest" >&2
  mkdir -p "$dest"
  rm -f "$dest/installed-lock.json"
  cp "$folder/package.json" "$folder/package-lock.json" "$dest/"
  (cd "$dest" && npm ci --no-audit --no-fund --loglevel=error) >&2
  cp "$folder/package-lock.json" "$dest/installed-lock.json"
}
