#!/usr/bin/env bats
# The installed maxcase runs, and its page reads, for a user other than the
# one who installed it.  Skips where the test cannot switch to another user:
# as a user other than root, or as a root that a user namespace maps from a
# single user.

load helpers
load checkout

@test "another user runs the installed maxcase and reads its page" {
	need setpriv util-linux
	nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
	"${nobody[@]}" true 2>/dev/null || skip "cannot switch to another user here"
	run -0 "$CMAKE_COMMAND" --install "$MAXCASE_BINARY_DIR" --prefix "$work/prefix"
	# Each file is opened here and handed over, so that its own mode
	# decides, not the folders above it, which another user may not enter.
	# (bats has 3 for itself.)
	exec 8<"$work/prefix/bin/maxcase" 9<"$work/prefix/share/man/man1/maxcase.1"
	same_document "${nobody[@]}" /proc/self/fd/8
	run -0 "${nobody[@]}" cat /proc/self/fd/9
	[ "$output" = "$(cat "$MAXCASE_MANPAGE")" ]
}
