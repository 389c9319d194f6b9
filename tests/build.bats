#!/usr/bin/env bats
# The build from a clean checkout: reproducible, optimised by default with
# every generator, installable, and clear about what is missing: the 32-bit
# toolchain, which it needs, or bats, which only the tests need.

load helpers

: "${MAXCASE_SOURCE_DIR:?set MAXCASE_SOURCE_DIR to the source tree}"
: "${CMAKE_COMMAND:=cmake}"

# checkout DIR: a copy of what the product is built from, in DIR.
checkout() {
	mkdir -p "$1"
	cp -R "$MAXCASE_SOURCE_DIR"/{CMakeLists.txt,src,man,tests} "$1"
}

# build SOURCE BINARY [CMAKE-ARG...]: configure and build, quietly unless it fails.
build() {
	local src=$1 bin=$2
	shift 2
	"$CMAKE_COMMAND" -S "$src" -B "$bin" -DBUILD_TESTING=OFF "$@" >"$bin.log" 2>&1 &&
		"$CMAKE_COMMAND" --build "$bin" >>"$bin.log" 2>&1 ||
		{ cat "$bin.log"; return 1; }
}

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

@test "a multi-config generator builds the optimised binary when no configuration is named" {
	need ninja ninja-build
	checkout "$BATS_TEST_TMPDIR/src"
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/release" -DCMAKE_BUILD_TYPE=Release
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/multi" -G "Ninja Multi-Config"
	[ ! -e "$BATS_TEST_TMPDIR/multi/Debug/maxcase" ]
	cmp "$BATS_TEST_TMPDIR/release/maxcase" "$BATS_TEST_TMPDIR/multi/Release/maxcase"
}

@test "without bats, or with one too old, maxcase builds and the test run fails naming bats" {
	: "${CXX:?set CXX to the C++ compiler}"
	ctest=$(dirname "$CMAKE_COMMAND")/ctest
	checkout "$BATS_TEST_TMPDIR/src"
	build "$BATS_TEST_TMPDIR/src" "$BATS_TEST_TMPDIR/reference"

	# Everything on PATH but bats.  CMake's own list of system folders is
	# left out of the search, as it would find bats where it is installed.
	nobats="$BATS_TEST_TMPDIR/nobats"
	mkdir "$nobats"
	IFS=: read -ra dirs <<<"$PATH"
	for dir in "${dirs[@]}"; do
		[ ! -d "$dir" ] || ln -s "$dir"/* "$nobats/" 2>/dev/null || true
	done
	rm -f "$nobats/bats"
	mkdir "$BATS_TEST_TMPDIR/oldbats"
	printf '#!/bin/sh\necho "Bats 1.6.0"\n' >"$BATS_TEST_TMPDIR/oldbats/bats"
	chmod +x "$BATS_TEST_TMPDIR/oldbats/bats"

	for case in missing old; do
		path=$nobats
		[ "$case" = missing ] || path=$BATS_TEST_TMPDIR/oldbats:$nobats
		bin="$BATS_TEST_TMPDIR/build-$case"
		run -0 env PATH="$path" "$CMAKE_COMMAND" -S "$BATS_TEST_TMPDIR/src" -B "$bin" \
			-DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
		# CMake wraps the warning's lines; words are compared, not layout.
		words=$(tr -s ' \n' '  ' <<<"$output")
		[[ "$words" =~ "CMake Warning" ]] || { echo "$case: no warning"; return 1; }
		[[ "$words" =~ "bats 1.7.0 or later" ]] || { echo "$case: bats is not named"; return 1; }
		[[ "$words" =~ "apt-get install bats" ]] || { echo "$case: no way to install it"; return 1; }
		run -0 env PATH="$path" "$CMAKE_COMMAND" --build "$bin"
		cmp "$BATS_TEST_TMPDIR/reference/maxcase" "$bin/maxcase"
		run ! env PATH="$path" "$ctest" --test-dir "$bin" --output-on-failure
		[[ "$output" =~ "the tests need bats 1.7.0 or later" ]] || { echo "$case: $output"; return 1; }
	done
}

@test "without the 32-bit toolchain, configuring names the package to install" {
	: "${CXX:?set CXX to the C++ compiler}"
	# A compiler as it is without the 32-bit headers and libraries: it
	# works for the host and fails for -m32.
	cat >"$BATS_TEST_TMPDIR/c++" <<-SH
		#!/bin/sh
		for arg; do
			if [ "\$arg" = -m32 ]; then
				echo "fatal error: bits/c++config.h: No such file or directory" >&2
				exit 1
			fi
		done
		exec "$CXX" "\$@"
	SH
	chmod +x "$BATS_TEST_TMPDIR/c++"
	checkout "$BATS_TEST_TMPDIR/src"
	# CMake answers a file-API query only once it has generated a build
	# system, whatever the generator.
	mkdir -p "$BATS_TEST_TMPDIR/build/.cmake/api/v1/query"
	touch "$BATS_TEST_TMPDIR/build/.cmake/api/v1/query/codemodel-v2"
	run ! "$CMAKE_COMMAND" -S "$BATS_TEST_TMPDIR/src" -B "$BATS_TEST_TMPDIR/build" \
		-DCMAKE_CXX_COMPILER="$BATS_TEST_TMPDIR/c++"
	[[ "$output" =~ "cannot build a static 32-bit x86 program" ]]
	[[ "$output" =~ "g++-multilib" ]]
	[ ! -e "$BATS_TEST_TMPDIR/build/Makefile" ]
	[ ! -e "$BATS_TEST_TMPDIR/build/.cmake/api/v1/reply" ]
}
