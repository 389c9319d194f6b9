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

	# With debug information the build paths must not show either: not
	# with the build folder inside the source, nor with a build folder
	# whose path the source folder's starts with (maxcase-1.0, maxcase).
	need readelf binutils
	p="$BATS_TEST_TMPDIR/p/maxcase-1.0"
	checkout "$p"
	build "$a" "$a/build-debug" -DCMAKE_BUILD_TYPE=Debug
	build "$b" "$b/x" -DCMAKE_BUILD_TYPE=Debug
	build "$p" "$BATS_TEST_TMPDIR/p/maxcase" -DCMAKE_BUILD_TYPE=Debug
	readelf --section-headers "$a/build-debug/maxcase" | grep -q '\.debug_info'
	cmp "$a/build-debug/maxcase" "$b/x/maxcase"
	cmp "$a/build-debug/maxcase" "$BATS_TEST_TMPDIR/p/maxcase/maxcase"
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
	# test "not available"; -C Debug tests the Debug build.
	run -0 "$CMAKE_COMMAND" --build "$BATS_TEST_TMPDIR/multi" --config Debug
	for config in "" Debug; do
		run -0 in_build "$BATS_TEST_TMPDIR/multi" "$CTEST_COMMAND" ${config:+-C "$config"} \
			-R '^binary$' --no-tests=error -V
		[[ "$output" =~ "100% tests passed, 0 tests failed out of 1" ]]
		tested=$(sed -n 's/^[0-9]*:  MAXCASE=//p' <<<"$output")
		[ "$tested" = "$BATS_TEST_TMPDIR/multi/${config:-Release}/maxcase" ] ||
			{ echo "ctest ${config:+-C $config}: tested $tested"; return 1; }
	done
}

@test "the README's command builds and writes the document, and its check passes on it" {
	src="$BATS_TEST_TMPDIR/src"
	checkout "$src"
	# The commands as the README gives them, each on a line of a code
	# block: the one that writes case.txt, and the one that checks it.
	readme=$MAXCASE_SOURCE_DIR/README.md
	write=$(awk '/^```/ { code = !code; next } code && /cmake/ && /> case\.txt$/' "$readme")
	check=$(awk '/^```/ { code = !code; next } code && /sha256sum/ && /case\.txt/' "$readme")
	[ "$(wc -l <<<"$write")" -eq 1 ] && [ -n "$write" ] || { echo "write: $write"; return 1; }
	[ "$(wc -l <<<"$check")" -eq 1 ] && [ -n "$check" ] || { echo "check: $check"; return 1; }
	# cmake is the one under test, wherever it is installed.
	export PATH="$(dirname "$CMAKE_COMMAND"):$PATH"
	(cd "$src" && "$BASH" -c "$write" >"$src.log" 2>&1) </dev/null || { cat "$src.log"; return 1; }
	[ "$(sha256 "$src/case.txt")" = "$DOC_SHA256" ]
	(cd "$src" && "$BASH" -c "$check") </dev/null
	# The check tells a bad copy.
	echo >>"$src/case.txt"
	! (cd "$src" && "$BASH" -c "$check" >/dev/null 2>&1) </dev/null
}
