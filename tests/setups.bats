#!/usr/bin/env bats
# Configuring where developers and CI jobs really do it: in the source
# folder, which is refused with advice; with flags exported that a static
# build cannot take, which are named; in folders whose names build tools
# treat specially, which work.

load helpers
load checkout

@test "configuring in the source folder is refused, saying what to run instead, which works" {
	src="$work/src"
	checkout "$src"
	run ! in_build "$src" "$CMAKE_COMMAND" .
	said=$(message "$output" "$work")
	for advice in "rm -rf CMakeCache.txt CMakeFiles" "cmake -B build && cmake --build build"; do
		[[ "$said" == *"$advice"* ]] || { echo "no \"$advice\": $output"; return 1; }
	done
	[ ! -e "$src/Makefile" ] && [ ! -e "$src/build.ninja" ] || { echo "a build system was generated"; return 1; }
	run -0 in_build "$src" "$BASH" -ec "rm -rf CMakeCache.txt CMakeFiles
		'$CMAKE_COMMAND' -B build && '$CMAKE_COMMAND' --build build"
	same_document "$src/build/maxcase"
}

@test "flags that keep a static program from linking are named, with what the compiler said, and no package" {
	# In a folder whose name says error, as a checkout's may: the lines
	# that CMake writes around the compiler's name that folder.
	top=$work/error-handling
	checkout "$top/src"
	# Each row: the flags, exported as a CI job does.  The compiler's own
	# first complaint about them, built by hand, must be in the message.
	# A compiler may link some of them all the same (GCC 10 links the
	# undefined-behaviour sanitizer statically): not the address sanitizer.
	bad=
	while read -r flags; do
		if said=$($MAXCASE_CXX $flags -m32 -static -O2 "$top/src/src/main.cpp" -o "$work/probe" 2>&1); then
			[ "$flags" != -fsanitize=address ] || bad+="$MAXCASE_CXX $flags builds a static program"$'\n'
			continue
		fi
		first=$(message "$(grep -m 1 -E 'error|cannot find|undefined reference' <<<"${said//"$work"/…}")")
		first=${first# } first=${first% }
		bin="$top/build${flags//[^a-z]/-}"
		run env CXXFLAGS="$flags" LDFLAGS="$flags" "$CMAKE_COMMAND" -S "$top/src" -B "$bin" </dev/null
		[ "$status" -ne 0 ] || bad+="$flags: configuring succeeded"$'\n'
		said=$(message "$output" "$work")
		for want in "cannot build a static 32-bit x86 program" "$flags" "$first"; do
			[[ "$said" == *"$want"* ]] || bad+="$flags: \"$want\" is not said: $output"$'\n'
		done
		[[ "$said" != *multilib* ]] || bad+="$flags: a package is named: $output"$'\n'
	done <<-'TABLE'
		-fsanitize=address
		-fsanitize=undefined
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "folders named with characters that build tools treat specially configure, build and install" {
	# "#" starts a comment in a Makefile and is refused in the dashboard
	# targets' paths; "=" ends a setting's name, for env and for the
	# compiler's prefix maps.  The folders are made under a link from a
	# plain folder in /tmp, so that nothing else in the path of the build
	# folder (a "(" or a "&", with which Make cannot build under a "#") has
	# a say.
	mkdir -p "$(plain_tmp)"
	ln -s "$work" "$(plain_tmp)/work"
	top="$(plain_tmp)/work/C#-tools/release=1.0"
	checkout "$top/src"
	build "$top/src" "$top/src/build" -DBUILD_TESTING=ON -DBATS="$MAXCASE_BATS"
	same_document "$top/src/build/maxcase"
	run -0 "$CMAKE_COMMAND" --install "$top/src/build" --prefix "$top/prefix"
	cmp "$top/src/build/maxcase" "$top/prefix/bin/maxcase"

	# Configuring names each path that it cannot take out of the debug
	# information, and says everything else, once: here the source folder
	# is reached through a link, and the build folder is its own real path,
	# as most folders are.
	run -0 "$CMAKE_COMMAND" -S "$top/src" -B "$(plain_tmp)/r=1/build" -DBUILD_TESTING=OFF
	grep -q "Not taken out of the debug information.*r=1/build" <<<"$output" || { echo "$output"; return 1; }
	twice=$(grep '^-- ' <<<"$output" | sort | uniq -d)
	[ -z "$twice" ] || { echo "configuring said twice: $twice"; return 1; }
}
