#!/bin/sh
# Mounts, for the tests, two volumes of file systems that have no hard
# links, no nameless files and no rename flags: an exFAT image and a FAT
# image, each on a loop device, through their FUSE drivers (exfat-fuse,
# fusefat), as a user's USB stick is; and an NTFS image through ntfs-3g,
# owner-only (umask=077), a volume whose driver shows every file with the
# modes its mount fixes. Needs the super-user (or sudo).
#
#   sh scripts/linkless_mounts.sh up DIR     makes DIR/exfat.img, DIR/fat.img,
#                                            DIR/ntfs.img, mounts them on
#                                            DIR/exfat, DIR/fat, DIR/ntfs
#                                            and prints the variables the
#                                            tests read, as shell assignments
#   sh scripts/linkless_mounts.sh down DIR   unmounts them and frees the loops
#
# Any step that fails ends the script with a non-zero status.
set -eu
usage() {
  echo "usage: sh scripts/linkless_mounts.sh up|down DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Unmounts a mount point when something is mounted there, then frees the
# loop device that backed its image.
release() {
  if grep -q " $1 " /proc/mounts; then $SUDO umount "$1" || $SUDO umount -l "$1"; fi
  for loop in $($SUDO losetup -j "$2" -O NAME -n 2>/dev/null); do $SUDO losetup -d "$loop" || true; done
}

down() {
  release "$dir/exfat" "$dir/exfat.img"
  release "$dir/fat" "$dir/fat.img"
  release "$dir/ntfs" "$dir/ntfs.img"
}

case $action in
  down)
    down
    ;;
  up)
    mkdir -p "$dir"
    # A run that ended without its clean-up left its mounts.
    down
    rm -f "$dir/exfat.img" "$dir/fat.img" "$dir/ntfs.img"
    truncate -s 64M "$dir/exfat.img" "$dir/fat.img" "$dir/ntfs.img"
    mkfs.exfat -q "$dir/exfat.img" >/dev/null 2>&1 || mkfs.exfat "$dir/exfat.img" >/dev/null
    mkfs.vfat "$dir/fat.img" >/dev/null
    mkntfs -q -F -f "$dir/ntfs.img" >"$dir/mkntfs.log" 2>&1 || { cat "$dir/mkntfs.log" >&2; exit 1; }
    mkdir -p "$dir/exfat" "$dir/fat" "$dir/ntfs"
    exfat_loop=$($SUDO losetup -f --show "$dir/exfat.img")
    fat_loop=$($SUDO losetup -f --show "$dir/fat.img")
    ntfs_loop=$($SUDO losetup -f --show "$dir/ntfs.img")
    # Owner-only, as a temporary folder of the tests' own is: the registry
    # keeps no settings in a folder others may write.
    # The drivers' own chatter goes to a log; whether they mounted is read
    # from the mount table.
    $SUDO mount.exfat-fuse -o umask=077,uid="$(id -u)",gid="$(id -g)" "$exfat_loop" "$dir/exfat" >"$dir/mount.log" 2>&1
    $SUDO fusefat -o rw+,allow_other "$fat_loop" "$dir/fat" >>"$dir/mount.log" 2>&1
    $SUDO ntfs-3g -o umask=077,uid="$(id -u)",gid="$(id -g)" "$ntfs_loop" "$dir/ntfs" >>"$dir/mount.log" 2>&1
    if ! grep -q " $dir/exfat fuseblk " /proc/mounts || ! grep -q " $dir/fat fuse.fusefat " /proc/mounts ||
      ! grep -q " $dir/ntfs fuseblk " /proc/mounts; then
      cat "$dir/mount.log" >&2
      echo "linkless_mounts.sh: the exFAT, FAT or NTFS volume did not mount" >&2
      exit 1
    fi
    echo "QEV_EXFAT_DIR=$dir/exfat; export QEV_EXFAT_DIR"
    echo "QEV_FAT_DIR=$dir/fat; export QEV_FAT_DIR"
    echo "QEV_NTFS_DIR=$dir/ntfs; export QEV_NTFS_DIR"
    ;;
  *)
    usage
    ;;
esac
