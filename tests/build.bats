#!/usr/bin/env bats
# The build from a clean checkout: reproducible, optimised by default with
# every generator, testable with a multi-config one, and installable.

load helpers
load checkout

@test "two checkouts in different folders build byte-identical binaries" {
	a="$BATS_TEST_TMPDIR/a"
	b="$BATS_TEST_TMPDIR/another/much/longer/folder"
	checkout "$a"
	checkout "$b"

	# No build type given is the same optimised build as Release.
	build "$a" "$a/build"
	build "$b" "$BATS_TEST_TMPDIR/out-of-tree" -DCMAKE_BUILD_TYPE=Release
	cmp "$a/build/maxcase" "$BATS_TEST_TMPDIR/out-of-tree/maxcase"

	# With debug information the build paths must not show either.
	need readelf binutils
	build "$a" "$a/build-debug" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	build "$b" "$b/x" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	readelf --section-headers "$a/build-debug/maxcase" | grep -q '\.debug_info'
	cmp "$a/build-debug/maxcase" "$b/x/maxcase"
}

@test "install puts maxcase in the prefix's bin" {
	checkout "$BATS_TEST_TMPDIR/src"
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/build"
	"$CMAKE_COMMAND" --install "$BATS_TEST_TMPDIR/build" --prefix "$BATS_TEST_TMPDIR/prefix" >/dev/null
	[ -x "$BATS_TEST_TMPDIR/prefix/bin/maxcase" ]
	cmp "$BATS_TEST_TMPDIR/build/maxcase" "$BATS_TEST_TMPDIR/prefix/bin/maxcase"
	# The manual page, where man looks for section 1 under the prefix.
	cmp "$BATS_TEST_TMPDIR/build/maxcase.1" "$BATS_TEST_TMPDIR/prefix/share/man/man1/maxcase.1"
	run -0 env MANPATH="$BATS_TEST_TMPDIR/prefix/share/man" MANWIDTH=80 man 1 maxcase
	[[ "$output" =~ "maxcase - write the largest input case" ]]
}

@test "a multi-config generator builds the optimised binary when no configuration is named, and ctest tests it" {
	need ninja ninja-build
	checkout "$BATS_TEST_TMPDIR/src"
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/release" -DCMAKE_BUILD_TYPE=Release
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/multi" -G "Ninja Multi-Config" -DBUILD_TESTING=ON
	[ ! -e "$BATS_TEST_TMPDIR/multi/Debug/maxcase" ]
	cmp "$BATS_TEST_TMPDIR/release/maxcase" "$BATS_TEST_TMPDIR/multi/Release/maxcase"
	# Without -C, ctest tests what was built rather than calling every
	# test "not available".
	run -0 in_build "$BATS_TEST_TMPDIR/multi" "$CTEST_COMMAND" -R '^binary$' --no-tests=error
	[[ "$output" =~ "100% tests passed, 0 tests failed out of 1" ]]
}
