#!/usr/bin/env bats
# A file system that fills up part way through the document.  It is a small
# tmpfs in a user and mount namespace of the test's own, so no root is
# needed; where namespaces or the mount are refused, the case skips.

load helpers

@test "a file system that fills up after 8 MiB" {
	mnt="$BATS_TEST_TMPDIR/mnt" err="$BATS_TEST_TMPDIR/err"
	mkdir "$mnt"
	# The mount itself is what a security policy may refuse even where
	# the namespace is granted, so that is what is tried first.
	unshare --map-root-user --mount mount -t tmpfs -o size=8m tmpfs "$mnt" 2>/dev/null ||
		skip "cannot mount a tmpfs in a user and mount namespace here"
	run -0 unshare --map-root-user --mount "$BASH" -c '
		mount -t tmpfs -o size=8m tmpfs "$1" || exit
		"$MAXCASE" >"$1/doc" 2>"$2"
		echo "status $?, $(stat -c %s "$1/doc") bytes"' _ "$mnt" "$err"
	[ "$output" = "status 1, 8388608 bytes" ]
	write_error_is "$err" "No space left on device"
}
