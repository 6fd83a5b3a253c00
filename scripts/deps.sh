# Installs the Debian packages listed in the given files when they are missing: as
# root it installs them, otherwise it prints the exact command and stops.
need_packages() {
  local missing=() pkg file
  for file in "$@"; do
    while read -r pkg; do
      pkg=${pkg%%#*}
      pkg=${pkg//[[:space:]]/}
      [ -n "$pkg" ] || continue
      if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != installed ]; then
        missing+=("$pkg")
      fi
    done <"$file"
  done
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
