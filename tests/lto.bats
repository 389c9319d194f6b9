#!/usr/bin/env bats
# Builds with link-time optimisation, as distributions make them: the code
# and its debug information are made at the link, so the link must take the
# build paths out as the compiler does.  Two folders give byte-identical
# binaries, and neither names a folder.  Skips where the compiler cannot
# give that: GCC before 12 names the unit in a symbol whose checksum changes
# with the folder, whatever the maps say.

load helpers
load checkout

# gcc_before VERSION: the compiler under test is GCC, older than VERSION.
gcc_before() {
	local macros
	macros=$($MAXCASE_CXX -dM -E -x c++ /dev/null) || return
	[[ $macros != *__clang__* && $macros =~ \#define\ __GNUC__\ ([0-9]+) ]] && ((BASH_REMATCH[1] < $1))
}

@test "two checkouts in different folders build byte-identical binaries with link-time optimisation and debug information, naming neither folder" {
	need_mappable
	a="$work/a"
	b="$work/another/much/longer/folder"
	checkout "$a"
	checkout "$b"
	build "$a" "$a/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-flto
	build "$b" "$b/z" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-flto
	same_document "$a/build/maxcase"
	names_no_folder "$a/build/maxcase" "$work"
	names_no_folder "$b/z/maxcase" "$work"
	cmp -s "$a/build/maxcase" "$b/z/maxcase" && return
	! gcc_before 12 ||
		skip "GCC $($MAXCASE_CXX -dumpfullversion) names the unit of a build with link-time optimisation in a symbol whose checksum changes with the folder, so two folders give two binaries (GCC 12 does not)"
	cmp "$a/build/maxcase" "$b/z/maxcase"
}
