# What the scripts share: installing packages, building, and a throw-away PostgreSQL server.
# shellcheck shell=bash

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)

build_packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libpq-dev libutf8proc-dev libfmt-dev libboost-dev
    libcurl4-openssl-dev default-jdk-headless)
test_packages=(libgtest-dev libgmock-dev postgresql sqlite3 python3 time)
fuzz_packages=(clang libclang-rt-14-dev)

# Installs those of the named Debian packages that are missing.
install_packages() {
    local package missing=() sudo=()
    for package in "$@"; do
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing ${missing[*]}"
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build FOLDER [CMAKE OPTION...]: configures and builds everything.
build() {
    cmake -S "$root" -B "$1" -G Ninja --log-level=WARNING "${@:2}"
    cmake --build "$1"
}

# Runs a command as the owner of the test server, which cannot be root.
as_server_owner() {
    if [ "$(id -u)" = 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

# Starts a server on a free loopback port and describes it in the QORBEL_TEST_PG_* variables.
start_postgres() {
    QORBEL_TEST_PG_BIN=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
    QORBEL_TEST_PG_USER=tester
    QORBEL_TEST_PG_PASSWORD=p$(od -An -N12 -tx1 /dev/urandom | tr -d ' ')
    export QORBEL_TEST_PG_BIN QORBEL_TEST_PG_USER QORBEL_TEST_PG_PASSWORD QORBEL_TEST_PG_PORT

    postgres_folder=$(as_server_owner mktemp -d /tmp/qorbel-postgres.XXXXXX)
    as_server_owner tee "$postgres_folder/password" >/dev/null <<<"$QORBEL_TEST_PG_PASSWORD"
    as_server_owner "$QORBEL_TEST_PG_BIN/initdb" -D "$postgres_folder/data" -U "$QORBEL_TEST_PG_USER" --no-sync \
        --pwfile="$postgres_folder/password" -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
    for _ in 1 2 3 4 5; do
        QORBEL_TEST_PG_PORT=$((20000 + RANDOM % 10000))
        as_server_owner "$QORBEL_TEST_PG_BIN/pg_ctl" start -s -D "$postgres_folder/data" -l "$postgres_folder/log" \
            -o "-p $QORBEL_TEST_PG_PORT -h 127.0.0.1 -k $postgres_folder -F -N 200" && return
    done
    cat "$postgres_folder/log" >&2
    return 1
}

stop_postgres() {
    [ -n "${postgres_folder:-}" ] || return 0
    as_server_owner "$QORBEL_TEST_PG_BIN/pg_ctl" stop -s -m immediate -D "$postgres_folder/data" || true
    rm -rf "$postgres_folder"
}
