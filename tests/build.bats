#!/usr/bin/env bats
# The build from a clean checkout: reproducible, optimised by default with
# every generator, testable with a multi-config one, and a part of another
# project that keeps its own build type and tests.  Builds with
# link-time optimisation are the lto group's, installs the install group's;
# the README's and the guide's commands are the documents group's.

load helpers
load checkout

@test "two checkouts in different folders build byte-identical binaries" {
	a="$work/a"
	b="$work/another/much/longer/folder"
	checkout "$a"
	checkout "$b"

	# No build type given is the same optimised build as Release.
	build "$a" "$a/build"
	build "$b" "$work/out-of-tree" -DCMAKE_BUILD_TYPE=Release
	cmp "$a/build/maxcase" "$work/out-of-tree/maxcase"

	# With debug information the build paths must not show either: not
	# with the build folder inside the source, nor with a build folder
	# whose path the source folder's starts with (maxcase-1.0, maxcase),
	# nor with both folders reached through a symlink.  The compiler cannot
	# map a path with a "=" in it.
	need readelf binutils
	need_mappable
	p="$work/p/maxcase-1.0"
	checkout "$p"
	ln -s "$b" "$work/link"
	build "$a" "$a/build-debug" -DCMAKE_BUILD_TYPE=Debug
	build "$b" "$b/x" -DCMAKE_BUILD_TYPE=Debug
	build "$p" "$work/p/maxcase" -DCMAKE_BUILD_TYPE=Debug
	build "$work/link" "$work/link/y" -DCMAKE_BUILD_TYPE=Debug
	# The source file is named from the source folder, and the folder the
	# compiler ran in is the build folder, ".".
	run -0 readelf --debug-dump=info "$a/build-debug/maxcase"
	names=$(grep -m 2 -E 'DW_AT_(name|comp_dir)' <<<"$output" | sed 's/.*: //')
	[ "$names" = $'src/main.cpp\n.' ] || { echo "the debug information names: $names"; return 1; }
	for bin in "$b/x" "$work/p/maxcase" "$b/y"; do
		cmp "$a/build-debug/maxcase" "$bin/maxcase"
	done

	names_no_folder "$a/build-debug/maxcase" "$work"

	# The maps go shortest prefix first, by the number of characters: a
	# source folder of 10^k - 5 characters (95, say) has a map with one
	# digit fewer than those of the build folders inside it (103 and 105),
	# and is sorted before them.
	size=10
	while ((size - 5 <= ${#work} + 1)); do size=$((size * 10)); done
	long=$work
	while ((size - 5 - ${#long} > 201)); do long+=/$(printf '%0100d' 0); done
	long+=/$(printf "%0$((size - 5 - ${#long} - 1))d" 0)
	checkout "$long"
	build "$long" "$long/build-a" -DCMAKE_BUILD_TYPE=Debug
	build "$long" "$long/build-bbb" -DCMAKE_BUILD_TYPE=Debug
	cmp "$a/build-debug/maxcase" "$long/build-a/maxcase"
	cmp "$a/build-debug/maxcase" "$long/build-bbb/maxcase"
}

@test "a multi-config generator builds the optimised binary when no configuration is named, and ctest tests it" {
	need ninja ninja-build
	checkout "$work/src"
	build "$work/src" "$work/release" -DCMAKE_BUILD_TYPE=Release
	# The bats under test, as the one that bats puts first on PATH runs only
	# under bats.
	build "$work/src" "$work/multi" -G "Ninja Multi-Config" -DBUILD_TESTING=ON -DBATS="$MAXCASE_BATS"
	[ ! -e "$work/multi/Debug/maxcase" ]
	cmp "$work/release/maxcase" "$work/multi/Release/maxcase"
	# Without -C, ctest tests what was built rather than calling every
	# test "not available"; -C Debug tests the Debug build.
	run -0 "$CMAKE_COMMAND" --build "$work/multi" --config Debug
	for config in "" Debug; do
		run -0 in_build "$work/multi" "$CTEST_COMMAND" ${config:+-C "$config"} \
			-R '^binary$' --no-tests=error -V
		[[ "$output" =~ "100% tests passed, 0 tests failed out of 1" ]]
		# The binary that the group was handed, as a path to compare with
		# what CMake may have written another way (a doubled slash, a
		# symlink).  Read as bytes, as a folder's name need not be UTF-8.
		tested=$(LC_ALL=C grep -o ' "MAXCASE=[^"]*"' <<<"$output" | LC_ALL=C sed 's/^ "MAXCASE=//; s/"$//')
		[ "$(realpath -e "$tested")" = "$(realpath -e "$work/multi/${config:-Release}/maxcase")" ] ||
			{ echo "ctest ${config:+-C $config}: tested $tested"; return 1; }
	done
}

@test "as a part of a larger project, maxcase builds the document and leaves the project's build type and tests alone" {
	need ninja ninja-build
	# A project whose own program fails an assert, which is compiled in
	# where the project gives no build type, and which adds maxcase with
	# add_subdirectory and has tests of its own.  The program is static, so
	# that it runs whatever the compiler under test builds for.
	parent=$work/parent
	checkout "$parent/maxcase"
	printf '%s\n' 'cmake_minimum_required(VERSION 3.18)' 'project(parent CXX)' 'enable_testing()' \
		'add_executable(app main.cpp)' 'target_link_options(app PRIVATE -static)' 'add_subdirectory(maxcase)' \
		>"$parent/CMakeLists.txt"
	printf '%s\n' '#include <cassert>' 'int main() { assert(0); }' >"$parent/main.cpp"
	bad=
	# Each row: the generator, and the folder, under the build folder, where
	# a build that names no configuration puts the project's program.
	while IFS='|' read -r generator config; do
		bin=$work/build-${generator// /-}
		"$CMAKE_COMMAND" -S "$parent" -B "$bin" -G "$generator" >"$bin.log" 2>&1 &&
			"$CMAKE_COMMAND" --build "$bin" >>"$bin.log" 2>&1 ||
			{ bad+="$generator: $(cat "$bin.log")"$'\n'; continue; }
		if [ ! -e "$bin/$config/app" ]; then
			bad+="$generator: no $config/app, but: $(cd "$bin" && find . -name app)"$'\n'
			continue
		fi
		# Killed by SIGABRT, as the assert is there.
		status=0
		(ulimit -c 0 && exec "$bin/$config/app") 2>/dev/null || status=$?
		[ "$status" -eq 134 ] || bad+="$generator: the project's program exits $status, not 134 as its assert fails"$'\n'
		said=$(same_document "$bin/maxcase/$config/maxcase") || bad+="$generator: $said"$'\n'
		run in_build "$bin" "$CTEST_COMMAND" -N
		[[ $output == *"Total Tests: 0"* ]] || bad+="$generator: maxcase's tests joined the project's: $output"$'\n'
	done <<-TABLE
		$MAXCASE_GENERATOR|.
		Ninja Multi-Config|Debug
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
