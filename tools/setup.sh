# shellcheck shell=bash
# What ./run and ./test share. Source it from the project's root.

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libsqlite3-dev libicu-dev libsodium-dev libargon2-dev
    libcpp-httplib-dev nlohmann-json3-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev)

# install_packages PACKAGE...: installs those of the Debian packages that are missing, and says so.
install_packages() {
    local package missing=() as_root=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing the missing packages: ${missing[*]}" >&2
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update -qq >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# configure PRESET
configure() {
    cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build PRESET [TARGET...]: silent when there is nothing to do, and standard output stays free for what runs next.
build() {
    local preset=$1
    shift
    configure "$preset"
    cmake --build --preset "$preset" --target "${@:-all}" |
        sed -u '/Re-checking globbed directories/d; /no work to do/d' >&2
}
