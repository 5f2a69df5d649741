#!/bin/sh
# Runs test functions of a QtTest executable as a spare unprivileged user, so that the tests of
# read-only files see the permissions that root's rights ignore (CI runs as root).
# Usage: run_unprivileged.sh EXECUTABLE FUNCTION...
# Exits 77 (skipped) when not root: an ordinary user's run of the executable covers them then.
set -eu
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the ordinary run of $(basename "$1") covers these functions"
    exit 77
fi
executable=$1
shift

# A user and group id that no account or group holds.
id=47000
while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do
    id=$((id + 1))
done

# The build folder may be out of that user's reach: the executable runs from a folder of its own
# under /tmp, which every user can cross, and its temporary files, home and runtime folder stay in
# there.
scratch=$(mktemp -d /tmp/vorandel-unprivileged.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/tmp" "$scratch/run"
cp "$executable" "$scratch/"
chown -R "$id:$id" "$scratch"
chmod 0700 "$scratch/run"

log="$scratch/output"
status=0
(cd "$scratch" && HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/run" \
    XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
    setpriv --reuid="$id" --regid="$id" --clear-groups \
    "./$(basename "$executable")" "$@") >"$log" 2>&1 || status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
# A function that skips proves nothing here.
if ! grep -q '^Totals: [0-9]* passed, 0 failed, 0 skipped' "$log"; then
    echo "run_unprivileged.sh: a test function skipped or none ran"
    exit 1
fi
