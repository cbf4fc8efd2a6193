# Shared by .ci/run and the scripts in .ci/steps/.

# Installs the named Debian packages that are not installed yet.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [ -z "${KIT_APT_UPDATED:-}" ]; then
      apt-get update -qq
      export KIT_APT_UPDATED=1
    fi
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
