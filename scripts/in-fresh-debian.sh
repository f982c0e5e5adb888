#!/usr/bin/env bash
# Runs one of the README's commands on a fresh Debian as a new user meets it: makes a minimal
# root of the release with debootstrap from Debian's archive (minbase, git added), clones the
# project's committed HEAD into it and runs the command there, as root or as a user with sudo.
#
#   in-fresh-debian.sh [--release trixie] [--user] [--reuse] [test|run|deps]
#
#   test     ./scripts/install-deps.sh && make test (the default);
#   deps     ./scripts/install-deps.sh alone (then test --reuse runs the rest);
#   run      the run command's build: ./scripts/install-deps.sh run, then the program preset
#            configured and built (starting the program needs a desktop, which a root has not);
#   --user   as the user "clerk", who has sudo, instead of root;
#   --reuse  keeps a root made before (with the packages it has installed) instead of making a
#            new one; the project is cloned afresh all the same.
#
# Needs root, debootstrap and git. The root is made in chroot/<release>/ (RENTAL_ROOT_DIR
# changes where); Debian's archive is http://deb.debian.org/debian (RENTAL_DEBIAN_MIRROR).
# Everything mounted into the root is unmounted and every process left in it ended however
# the script ends; the root itself stays for a look afterwards.
set -euo pipefail

project=$(cd "$(dirname "$0")/.." && pwd)
release=trixie
as_user=false
reuse=false
command=test
while [ $# -gt 0 ]; do
    case "$1" in
    --release)
        release=${2:?--release needs a name}
        shift
        ;;
    --user) as_user=true ;;
    --reuse) reuse=true ;;
    test | run | deps) command=$1 ;;
    *)
        echo "usage: $0 [--release NAME] [--user] [--reuse] [test|run|deps]" >&2
        exit 2
        ;;
    esac
    shift
done
[[ "$release" =~ ^[a-z]+$ ]] || {
    echo "$0: not a release name: $release" >&2
    exit 2
}
[ "$(id -u)" -eq 0 ] || {
    echo "$0: needs root (debootstrap, chroot and mounts)" >&2
    exit 1
}
mirror=${RENTAL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=${RENTAL_ROOT_DIR:-$project/chroot}/$release
root=$(realpath -m "$root")
case "$root" in
/ | /usr | /usr/* | /etc | /etc/* | /bin | /sbin | /lib | /lib64)
    echo "$0: will not make a root at $root" >&2
    exit 2
    ;;
esac

# The mount points inside the root, in the order they are mounted.
mounts=(proc sys dev dev/pts dev/shm tmp)

# Ends every process whose root is the root (a session bus, an X server a test left), by id.
end_processes_in_root() {
    local signal pid link
    for signal in TERM KILL; do
        for link in /proc/[0-9]*/root; do
            pid=${link#/proc/}
            pid=${pid%/root}
            [ "$(readlink "$link" 2>/dev/null)" == "$root" ] && kill -s "$signal" "$pid" 2>/dev/null
        done
        [ "$signal" == KILL ] || sleep 2
    done
    return 0
}

unmount_all() {
    local index point
    end_processes_in_root
    for ((index = ${#mounts[@]} - 1; index >= 0; index--)); do
        point=$root/${mounts[$index]}
        if mountpoint -q "$point"; then
            umount "$point" 2>/dev/null || umount -l "$point"
        fi
    done
}

mount_all() {
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
}

# Runs a command in the root through a login shell's plain environment.
in_root() { # user, command
    chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM="${TERM:-dumb}" /usr/sbin/runuser -l "$1" -c "$2"
}

if [ -e "$root" ]; then
    unmount_all # a run before may have been killed before its trap ran
fi
trap unmount_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

started=$SECONDS
if ! $reuse || [ ! -x "$root/usr/bin/git" ]; then
    rm -rf --one-file-system "$root"
    mkdir -p "$(dirname "$root")"
    echo "== making a fresh $release root in $root"
    debootstrap --variant=minbase --include=git,ca-certificates,sudo "$release" "$root" "$mirror"
    echo "== root made in $((SECONDS - started)) s"
fi
if $as_user && ! chroot "$root" id clerk >/dev/null 2>&1; then
    chroot "$root" useradd --create-home --shell /bin/bash --groups sudo clerk
    echo 'clerk ALL=(ALL:ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/clerk"
    chmod 0440 "$root/etc/sudoers.d/clerk"
fi
user=root
home=/root
if $as_user; then
    user=clerk
    home=/home/clerk
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_all

# A clean clone of the committed HEAD, none of the host's build folders (the checkout may
# belong to another user than root).
rm -rf --one-file-system "${root:?}$home/rental-counter"
git() { command git -c safe.directory="$project" -c safe.directory="$project/.git" "$@"; }
git clone --quiet --no-hardlinks "$project" "$root$home/rental-counter"
git -C "$root$home/rental-counter" checkout --quiet --detach "$(git -C "$project" rev-parse HEAD)"
chroot "$root" chown -R "$user:" "$home/rental-counter"
echo "== $(git -C "$project" log -1 --format='%h %s') in $release as $user"

case "$command" in
test) readme='./scripts/install-deps.sh && make test' ;;
run) readme='./scripts/install-deps.sh run && cmake --preset program && cmake --build --preset program' ;;
deps) readme='./scripts/install-deps.sh' ;;
esac
# In the background, so that a signal to the script is handled at once, not once the command
# has ended.
in_root "$user" "cd ~/rental-counter && $readme" &
status=0
wait $! || status=$?
echo "== $release: '$readme' as $user ended with status $status after $((SECONDS - started)) s"
exit "$status"
