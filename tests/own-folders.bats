#!/usr/bin/env bats
# Where a folder that the suite makes cannot be made (the build folder full,
# or closed to the user who runs the tests), the group fails, saying why in
# mktemp's own words, and writes nowhere else: a folder whose name came out
# empty would put what belongs in it into / or the current folder.  So that
# such a fault cannot write into the real /, the cases run where / cannot be
# written: as root, in a mount namespace of their own in which / is
# read-only but for the case's folder; or as a user who cannot write /.
# Where neither can be had, they skip.

load helpers
load checkout

tests=$MAXCASE_SOURCE_DIR/tests

# confined DIR CMD...: CMD, run in the folder DIR where / cannot be written:
# for root, in a mount namespace in which nothing but $work can be.
confined() {
	local dir=$1
	shift
	if [ "$(id -u)" -ne 0 ]; then
		(cd "$dir" && "$@")
	else
		unshare --mount "$BASH" -c 'mount --make-rprivate / && mount --bind "$2" "$2" &&
			mount -o remount,bind,ro / && cd "$1" && shift 2 && exec "$@"' confined "$dir" "$work" "$@"
	fi
}

setup() {
	setup_work
	need unshare util-linux
	confined "$work" "$BASH" -c '[ ! -w / ]' 2>/dev/null ||
		skip "/ can be written here, and no mount namespace can be had in which it cannot"
}

@test "a group whose folder cannot be made fails naming mktemp's error, and writes nothing outside its folders" {
	# The settings that the suite hands every group, and a scratch folder
	# under a regular file, which cannot be made, for root too.
	settings=()
	for name in $(compgen -e); do
		case $name in
		MAXCASE_REWRITE) ;;
		MAXCASE | MAXCASE_* | CMAKE_COMMAND | CTEST_COMMAND) settings+=("$name=${!name}") ;;
		esac
	done
	touch "$work/file"
	# path_without, with the case's own folder in /tmp a regular file too,
	# runs in a shell of its own, confined, where its helpers are exported.
	touch "$(plain_tmp)"
	export -f path_without plain_tmp new_folder
	bad=
	# Each row: what is run, and the group (run by run-bats, from a folder
	# of its own with TMPDIR in the case's folder) or path_without.
	while IFS='|' read -r row what; do
		rm -rf "$work/cwd" "$work/tmp"
		mkdir "$work/cwd" "$work/tmp"
		# A file named as the command that path_without leaves out, which
		# a path_without that runs rm in the wrong folder removes.
		touch "$work/cwd/bats"
		if [ "$what" = path_without ]; then
			command=(env BATS_TEST_TMPDIR="$BATS_TEST_TMPDIR" "$BASH" -c 'path_without bats')
		else
			command=("$BASH" "$tests/run-bats" "$MAXCASE_BATS" "$tests/$what.bats"
				"${settings[@]}" MAXCASE_SCRATCH="$work/file/scratch")
		fi
		run confined "$work/cwd" env TMPDIR="$work/tmp" timeout -k 5 120 "${command[@]}" </dev/null
		said=$(message "$output" "$work")
		[ "$status" -ne 0 ] || bad+="$row: status 0: $said"$'\n'
		[[ $said == *"mktemp: failed to create directory via template"*": Not a directory"* ]] ||
			bad+="$row: mktemp's error is not named: $said"$'\n'
		for refused in "Read-only file system" "Permission denied"; do
			tried=$(grep -m 3 -F -- "$refused" <<<"$output") || continue
			bad+="$row: a write outside its folders was tried: $(message "$tried" "$work") ..."$'\n'
		done
		[ "$(ls -A "$work/cwd")" = bats ] || bad+="$row: the folder it ran in holds: $(ls -A "$work/cwd")"$'\n'
	done <<-'TABLE'
		the install group|install
		the documents group|documents
		the ci group|ci
		path_without, with the case's folder in /tmp a file|path_without
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
