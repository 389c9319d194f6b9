#!/usr/bin/env bats
# The installed maxcase runs, and its page reads, for a user other than the
# one who installed it.  Skips where the test cannot switch to another user:
# as a user other than root, or as a root that a user namespace maps from a
# single user; and where that user cannot enter the folders above the build
# folder and no mount namespace can be had to show it the install elsewhere.

load helpers
load checkout

: "${MAXCASE_BINARY_DIR:?set MAXCASE_BINARY_DIR to the build folder under test}"

# cmake --install writes the list of what it installed into the build
# folder, whatever the prefix: the user's own list, if any, is moved aside
# while the case installs, and put back.
manifest=$MAXCASE_BINARY_DIR/install_manifest.txt

put_back_manifest() {
	[ -n "${aside:-}" ] || return 0
	rm -f "$manifest"
	[ ! -e "$aside" ] || mv "$aside" "$manifest"
	aside=
}

teardown() {
	put_back_manifest
	[ -z "${view:-}" ] || rmdir "$view"
	rm -rf "$work"
	remove_case_files
}

# mapped UID: the user UID exists in this user namespace.
mapped() {
	local inside outside count
	while read -r inside outside count; do
		(($1 >= inside && $1 - inside < count)) && return
	done </proc/self/uid_map
	return 1
}

@test "another user runs the installed maxcase and reads its page" {
	need setpriv util-linux
	[ "$(id -u)" -eq 0 ] || skip "only root can switch to another user"
	mapped 65534 || skip "this user namespace maps no user but root"
	# setpriv itself may keep the capabilities of root until it runs the
	# command, so env runs it, as that user alone.
	nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups env "${as_is[@]}")
	run -0 "${nobody[@]}" id -u
	[ "$output" = 65534 ] || { echo "setpriv ran as $output"; return 1; }

	# The configuration under test, where the modes that install gives the
	# files and the folders it makes decide what that user may do: it is
	# installed under the strictest umask, which lets no one else in.
	chmod 755 "$work"
	before=$(ls -li --time-style=+%s "$manifest" 2>/dev/null) || true
	aside=$work/manifest
	[ ! -e "$manifest" ] || mv "$manifest" "$aside"
	run -0 "$BASH" -c 'umask 077 && exec "$@"' umask "$CMAKE_COMMAND" --install "$MAXCASE_BINARY_DIR" \
		${MAXCASE_CONFIG:+--config "$MAXCASE_CONFIG"} --prefix "$work/prefix"
	cmp "$MAXCASE" "$work/prefix/bin/maxcase"
	# Where the folders above are closed to other users (a build folder
	# made under umask 077, a home folder of mode 700), that user sees the
	# install through a new folder in /tmp, bound to it in a mount namespace
	# of the case's own.
	prefix=$work/prefix as_nobody=("${nobody[@]}")
	if ! "${nobody[@]}" test -x "$work"; then
		view=$(mktemp -d /tmp/maxcase.XXXXXX)
		chmod 755 "$view"
		prefix=$view
		as_nobody=(unshare --mount sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"'
			_ "$work/prefix" "$view" "${nobody[@]}")
		"${as_nobody[@]}" true ||
			skip "the folders above $work are closed to other users, and no mount namespace can be had"
	fi
	same_document "${as_nobody[@]}" "$prefix/bin/maxcase"
	run -0 "${as_nobody[@]}" cat "$prefix/share/man/man1/maxcase.1"
	[ "$output" = "$(cat "$MAXCASE_MANPAGE")" ]

	# The build folder is left as it was.
	put_back_manifest
	after=$(ls -li --time-style=+%s "$manifest" 2>/dev/null) || true
	[ "$after" = "$before" ] || { echo "the install manifest was \"$before\", is \"$after\""; return 1; }
}
