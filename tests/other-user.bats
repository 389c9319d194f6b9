#!/usr/bin/env bats
# The installed maxcase runs, and its page reads, for a user other than the
# one who installed it.  Skips where the test cannot switch to another user:
# as a user other than root, or as a root that a user namespace maps from a
# single user.

load helpers
load checkout

@test "another user runs the installed maxcase and reads its page" {
	need setpriv util-linux
	# setpriv itself may keep the capabilities of root until it runs the
	# command, so env runs it, as that user alone.
	nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env)
	"${nobody[@]}" true 2>/dev/null || skip "cannot switch to another user here"
	# Installed where that user may enter, so that only the modes that
	# install gives the files and their folders decide.
	chmod 755 "$work"
	"${nobody[@]}" test -x "$work" || skip "the folders above $work are closed to other users"
	run -0 "$CMAKE_COMMAND" --install "$MAXCASE_BINARY_DIR" --prefix "$work/prefix"
	same_document "${nobody[@]}" "$work/prefix/bin/maxcase"
	run -0 "${nobody[@]}" cat "$work/prefix/share/man/man1/maxcase.1"
	[ "$output" = "$(cat "$MAXCASE_MANPAGE")" ]
}
