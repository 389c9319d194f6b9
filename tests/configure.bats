#!/usr/bin/env bats
# Configuring says what is missing: a compiler for static 32-bit x86
# programs, which the build needs, or bats, which only the tests need.  Once
# the user has done what the message says, configuring the same build folder
# again works.

load helpers
load checkout

# stand_in_compiler KIND: a C++ compiler at $work/c++ that builds
# for the host as $MAXCASE_CXX does, but for -m32 either
#   no32:  fails, as without the 32-bit headers and libraries, until the
#          file $work/installed exists;
#   host:  drops the flag and builds for the host all the same; __i386__ is
#          left undefined too, so that it stands for a compiler of another
#          machine even where $MAXCASE_CXX is a cross compiler for 32-bit x86;
#   nostatic: compiles, but cannot link a static program, as without the
#          32-bit C library's static archive.
stand_in_compiler() {
	local cxx="$work/c++"
	case $1 in
	no32)
		cat >"$cxx" <<-SH
			#!/bin/sh
			for arg; do
				if [ "\$arg" = -m32 ] && [ ! -e "\$(dirname "\$0")/installed" ]; then
					echo "/usr/include/c++/12/cerrno:41:10: fatal error: bits/c++config.h: No such file or directory" >&2
					exit 1
				fi
			done
			exec \$MAXCASE_CXX "\$@"
		SH
		;;
	host)
		cat >"$cxx" <<-SH
			#!/bin/sh
			for arg; do
				shift
				[ "\$arg" = -m32 ] || set -- "\$@" "\$arg"
			done
			exec \$MAXCASE_CXX -U__i386__ "\$@"
		SH
		;;
	nostatic)
		cat >"$cxx" <<-SH
			#!/bin/sh
			for arg; do
				if [ "\$arg" = -static ]; then
					echo "ld: cannot find -lc: No such file or directory" >&2
					exit 1
				fi
			done
			exec \$MAXCASE_CXX "\$@"
		SH
		;;
	esac
	chmod +x "$cxx"
}

# stand_in_host MACHINE: a folder, to put first on PATH, whose uname calls
# the machine MACHINE, as CMake asks uname what the host is.  CMake before
# 3.28 runs it through the shell, by a path that it does not quote for
# characters such as "(" or "&", which the build folder and TMPDIR may have:
# so the folder on PATH is a link in plain_tmp to where the stand-in runs
# from.
stand_in_host() {
	local dir="$work/host-$1"
	mkdir -p "$dir"
	cat >"$dir/uname" <<-SH
		#!/bin/sh
		case "\$1" in
		-m | -p) echo $1 ;;
		*) exec $(command -v uname) "\$@" ;;
		esac
	SH
	chmod +x "$dir/uname"
	mkdir -p "$(plain_tmp)"
	ln -sfn "$dir" "$(plain_tmp)/host-$1"
	echo "$(plain_tmp)/host-$1"
}

@test "without the 32-bit toolchain, configuring names the package and what the compiler missed; after the install, the same folder builds" {
	stand_in_compiler no32
	# In a folder whose name says error, as the lines that CMake writes
	# around the compiler's own name the folders.
	top=$work/error-handling
	checkout "$top/src"
	bin="$top/build"
	# CMake answers a file-API query with the build system's code model
	# only once it has generated one, whatever the generator (since 4.1 a
	# failed configure leaves a reply too, without a code model).
	mkdir -p "$bin/.cmake/api/v1/query"
	touch "$bin/.cmake/api/v1/query/codemodel-v2"
	run ! env PATH="$(stand_in_host x86_64):$PATH" \
		"$CMAKE_COMMAND" -S "$top/src" -B "$bin" \
		-DCMAKE_CXX_COMPILER="$work/c++"
	said=$(message "$output" "$work")
	[[ "$said" =~ "cannot build a static 32-bit x86 program" ]]
	[[ "$said" =~ "fatal error: bits/c++config.h: No such file or directory" ]] ||
		{ echo "the missing header is not named: $output"; return 1; }
	[[ "$said" =~ "g++-multilib" ]]
	[ ! -e "$bin/Makefile" ]
	! compgen -G "$bin/.cmake/api/v1/reply/codemodel-v2-*" ||
		{ echo "a code model was generated: $(ls "$bin/.cmake/api/v1/reply")"; return 1; }

	# The package is installed; the advice was to configure again.
	touch "$work/installed"
	run -0 "$CMAKE_COMMAND" -S "$top/src" -B "$bin"
	run -0 "$CMAKE_COMMAND" --build "$bin"
	same_document "$bin/maxcase"
}

@test "a compiler that does not build static programs for 32-bit x86 is refused, with advice for the host" {
	checkout "$work/src"
	bad=
	# The compiler's kind, the host's machine, and what the advice names.
	while read -r kind machine package; do
		stand_in_compiler "$kind"
		bin="$work/build-$kind-$machine"
		row="$kind on $machine"
		run env PATH="$(stand_in_host "$machine"):$PATH" \
			"$CMAKE_COMMAND" -S "$work/src" -B "$bin" \
			-DCMAKE_CXX_COMPILER="$work/c++" </dev/null
		[ "$status" -ne 0 ] || bad+="$row: configuring succeeded"$'\n'
		said=$(message "$output" "$work")
		[[ "$said" =~ "cannot build a static 32-bit x86 program" ]] ||
			{ bad+="$row: $output"$'\n'; continue; }
		[[ "$said" =~ "install g++-$package" ]] || bad+="$row: g++-$package not named: $output"$'\n'
		if [ "$package" = i686-linux-gnu ]; then
			[[ "$said" =~ "CXX=i686-linux-gnu-g++" ]] || bad+="$row: the compiler is not named: $output"$'\n'
			[[ ! "$said" =~ "multilib" ]] || bad+="$row: g++-multilib named: $output"$'\n'
		fi
		[ ! -e "$bin/Makefile" ] || bad+="$row: a Makefile was generated"$'\n'
		[ ! -e "$bin/build.ninja" ] || bad+="$row: a build.ninja was generated"$'\n'
	done <<-TABLE
		host x86_64 multilib
		nostatic x86_64 multilib
		no32 aarch64 i686-linux-gnu
		host aarch64 i686-linux-gnu
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "on a host that is not x86-64, the advice works as printed" {
	stand_in_compiler no32
	checkout "$work/src"
	host=$(stand_in_host aarch64)
	run ! env PATH="$host:$PATH" "$CMAKE_COMMAND" -S "$work/src" \
		-B "$work/build" -DCMAKE_CXX_COMPILER="$work/c++"
	said=$(message "$output" "$work")
	advice="configure a new build folder with CXX=i686-linux-gnu-g++"
	[[ "$said" =~ "$advice" ]] || { echo "no \"$advice\": $output"; return 1; }

	# The cross compiler is installed: here a stand-in by its name for
	# the compiler under test, which builds for 32-bit x86.
	stand_in i686-linux-gnu-g++ 'exec $MAXCASE_CXX "$@"'
	bin="$work/new build"
	run -0 env PATH="$work/bin:$host:$PATH" CXX=i686-linux-gnu-g++ \
		"$CMAKE_COMMAND" -S "$work/src" -B "$bin"
	run -0 "$CMAKE_COMMAND" --build "$bin"
	same_document "$bin/maxcase"
}

@test "-DBATS takes a bats of 1.7.0 or later, by its path or by a name on PATH, and otherwise says why not" {
	checkout "$work/src"
	bin="$work/build"
	mkdir "$work/bats"
	bad=
	# Each row: how -DBATS names the bats, by a path in $work/bats or by a
	# name, which is looked up with $work/bats first on PATH; and what
	# configuring says of it after that path or name, where it does not
	# take it.  A bats-VERSION there tells that version, bats-silent none.
	while IFS='|' read -r how name why; do
		case $name in
		bats-silent) printf '#!/bin/sh\n' >"$work/bats/$name" ;;
		bats-[0-9]*) printf '#!/bin/sh\necho "Bats %s"\n' "${name#bats-}" >"$work/bats/$name" ;;
		esac
		[ ! -e "$work/bats/$name" ] || chmod +x "$work/bats/$name"
		given=$name shown=$name
		[ "$how" = name ] || given=$work/bats/$name shown=…/bats/$name
		run env PATH="$work/bats:$PATH" "$CMAKE_COMMAND" -S "$work/src" -B "$bin" -DBATS="$given" </dev/null
		row="-DBATS=$shown"
		[ "$status" -eq 0 ] || { bad+="$row: status $status: $output"$'\n'; continue; }
		said=$(message "$output" "$work")
		if [ -z "$why" ]; then
			[[ ! "$said" =~ "CMake Warning" ]] || { bad+="$row: $said"$'\n'; continue; }
			taken=$(sed -n 's/^BATS:FILEPATH=//p' "$bin/CMakeCache.txt")
			[ "$taken" = "$work/bats/$name" ] || bad+="$row: the build takes \"$taken\""$'\n'
		else
			[[ "$said" == *"$shown $why; the tests need bats 1.7.0 or later"* ]] ||
				bad+="$row: not \"$shown $why\": $said"$'\n'
		fi
	done <<-'TABLE'
		path|bats-1.6.0|is bats 1.6.0
		path|bats-1.7.0|
		path|bats-1.10.0|
		path|bats-1.11.1|
		path|bats-1.13.0|
		path|bats-0.4.0|is bats 0.4.0
		path|bats-2.0.0|
		path|bats-silent|does not tell its version
		path|none/bats|was not found
		name|bats-1.13.0|
		name|maxcase-no-such-bats|was not found on PATH
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "without bats, or with one too old, maxcase builds and the test run fails naming bats, until bats is there" {
	checkout "$work/src"
	build "$work/src" "$work/reference"

	# Everything on PATH but bats.  CMake's own list of system folders is
	# left out of the search, as it would find bats where it is installed,
	# and the build tool is named, so that it is not looked for there.
	nobats=$(path_without bats)
	mkdir "$work/oldbats" "$work/newbats"
	printf '#!/bin/sh\necho "Bats 1.6.0"\n' >"$work/oldbats/bats"
	chmod +x "$work/oldbats/bats"
	ln -s "$MAXCASE_BATS" "$work/newbats/bats"

	# Each case, and how the user then mends it: by naming a bats, or by
	# installing a newer one where it comes first on PATH.
	for case in missing old; do
		path=$nobats
		[ "$case" = missing ] || path=$work/oldbats:$nobats
		bin="$work/build-$case"
		run -0 env PATH="$path" "$CMAKE_COMMAND" -S "$work/src" -B "$bin" \
			-DCMAKE_MAKE_PROGRAM="$MAXCASE_MAKE_PROGRAM" -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
		said=$(message "$output" "$work")
		[[ "$said" =~ "CMake Warning" ]] || { echo "$case: no warning"; return 1; }
		[[ "$said" =~ "bats 1.7.0 or later" ]] || { echo "$case: bats is not named"; return 1; }
		[[ "$said" =~ "apt-get install bats" ]] || { echo "$case: no way to install it"; return 1; }
		[[ "$said" =~ "-DBATS=PATH" ]] || { echo "$case: no way to name one"; return 1; }
		run -0 env PATH="$path" "$CMAKE_COMMAND" --build "$bin"
		cmp "$work/reference/maxcase" "$bin/maxcase"
		# The stand-in test fails by its status: what CTest shows of it
		# is the advice, not a regular expression it matched.
		run ! in_build "$bin" env PATH="$path" "$CTEST_COMMAND" --output-on-failure
		[[ "$output" =~ "the tests need bats 1.7.0 or later" ]] || { echo "$case: $output"; return 1; }
		[[ ! "$output" =~ "egular expression" ]] || { echo "$case: $output"; return 1; }

		if [ "$case" = missing ]; then
			run -0 env PATH="$path" "$CMAKE_COMMAND" -S "$work/src" -B "$bin" \
				-DBATS="$MAXCASE_BATS"
		else
			run -0 env PATH="$work/newbats:$path" \
				"$CMAKE_COMMAND" -S "$work/src" -B "$bin"
		fi
		[[ ! "$output" =~ "CMake Warning" ]] || { echo "$case, mended: $output"; return 1; }
		run -0 in_build "$bin" "$CTEST_COMMAND" --show-only
		grep -q ': document$' <<<"$output" || { echo "$case, mended: $output"; return 1; }
		! grep -q ': bats$' <<<"$output" || { echo "$case, mended: $output"; return 1; }
	done
}
