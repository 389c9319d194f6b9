#!/usr/bin/env bats
# What README.md and DEVELOPMENT.md show and state.  Each command is run as
# written, in a copy of the tree, with stand-ins only for what needs root,
# the network or another machine (sudo, apt-get, npm, a cross compiler),
# each doing to the file system what the real one does; each figure is
# checked against the program.

load helpers
load checkout
load documents

setup() {
	setup_work
	path_with_stand_ins
}

readme=$MAXCASE_SOURCE_DIR/README.md
guide=$MAXCASE_SOURCE_DIR/DEVELOPMENT.md

# Stand-ins are in $work/bin, first on $path, which also has the CMake
# under test, as the documents call it cmake and ctest.
path_with_stand_ins() {
	path="$work/bin:$(dirname "$CMAKE_COMMAND"):$PATH"
}

# readme_table HEADING: the rows of the README's table whose heading row
# starts with the cells HEADING ("Lines | Count"), without that row and
# the rule under it.
readme_table() {
	HEADING=$1 awk 'index($0, "| " ENVIRON["HEADING"] " |") == 1 { on = 1; getline; next }
		on && !/^[|]/ { exit }
		on' "$readme"
}

# said PATTERN: the README's text, lines joined, as far as it matches the
# extended regular expression PATTERN; BASH_REMATCH holds its groups.
said() {
	[[ $(words "$(cat "$readme")") =~ $1 ]] || { echo "the README does not say: $1"; return 1; }
}

@test "the README's quick start and install, run as written, do what it says" {
	need man man-db
	src="$work/src"
	checkout "$src"
	stand_in sudo 'exec "$@"'

	# Build, write case.txt and check it, which prints what the README says.
	run_block "$src" "$readme" '> case\.txt$' PATH="$path"
	[ "$(sha256 "$src/case.txt")" = "$DOC_SHA256" ]
	said 'this prints `([^`]+)`'
	[ "$(tail -n 1 "$block_log")" = "${BASH_REMATCH[1]}" ] || { cat "$block_log"; return 1; }
	# The check tells a bad copy.
	check=$(code_block "$readme" 'sha256sum -c' | grep 'sha256sum -c')
	echo >>"$src/case.txt"
	if (cd "$src" && "$BASH" -c "$check" >/dev/null 2>&1) </dev/null; then
		echo "the check passed a copy with a byte more: $check"
		return 1
	fi
	# The page, as the README shows it.
	said '`(man -l [^`]+)` shows the manual page'
	run -0 bash -c 'cd "$1" && MANWIDTH=80 $2' _ "$src" "${BASH_REMATCH[1]}"
	[[ "$output" =~ "maxcase - write the largest input case" ]]

	# For everyone: with sudo stood in and DESTDIR as the root.
	root="$work/root"
	run_block "$src" "$readme" '^sudo cmake --install' PATH="$path" DESTDIR="$root"
	said 'This puts `maxcase` in `([^`]+)` and its manual page in `([^`]+)`'
	bin=$root${BASH_REMATCH[1]} man=$root${BASH_REMATCH[2]}
	cmp "$src/build/maxcase" "$bin/maxcase"
	cmp "$src/build/maxcase.1" "$man/maxcase.1"
	# Root passes test -x whatever the mode, so the modes are read.
	[ "$(stat -c %a "$bin/maxcase") $(stat -c %a "$man/maxcase.1")" = "755 644" ] ||
		{ stat -c '%a %n' "$bin/maxcase" "$man/maxcase.1"; return 1; }

	# For yourself: then the README's PATH line, in a shell with no
	# MANPATH, finds both.
	home="$work/home"
	mkdir "$home"
	run_block "$src" "$readme" '--prefix ~/\.local' PATH="$path" HOME="$home"
	said 'This puts them in `~([^`]+)` and `~([^`]+)`'
	bin=$home${BASH_REMATCH[1]} man=$home${BASH_REMATCH[2]}
	[ -f "$man/maxcase.1" ]
	export_path=$(code_block "$readme" '^export PATH=')
	run -0 env -u MANPATH HOME="$home" PATH="$path" "$BASH" -c "$export_path
		command -v maxcase
		man -w maxcase" </dev/null
	[ "$output" = "$bin/maxcase"$'\n'"$man/maxcase.1" ] || { echo "found: $output"; return 1; }
}

@test "the README's test command fails when no test ran, and when a test fails" {
	src="$work/src"
	checkout "$src"
	build "$src" "$src/build"
	if run_block "$src" "$readme" 'ctest --output-on-failure' PATH="$path" >/dev/null; then
		echo "the test command passed with no test:"; cat "$block_log"
		return 1
	fi
	grep -q "No tests were found" "$block_log" || { cat "$block_log"; return 1; }

	# The tests are one test, which fails.
	echo 'add_test(NAME fails COMMAND false)' >"$src/tests/CMakeLists.txt"
	run -0 "$CMAKE_COMMAND" "$src/build" -DBUILD_TESTING=ON
	if run_block "$src" "$readme" 'ctest --output-on-failure' PATH="$path" >/dev/null; then
		echo "the test command passed with a test that fails:"; cat "$block_log"
		return 1
	fi
	grep -q "tests passed, 1 tests failed out of 1" "$block_log" || { cat "$block_log"; return 1; }
}

@test "the packages that the README and the guide name are what .ci/run installs, on each architecture that it knows" {
	# .ci/run in a copy of its own, with stand-ins: dpkg tells the
	# architecture and finds nothing installed, apt-get and cmake note
	# what they are asked (cmake the compiler too), ctest passes.
	mkdir -p "$work/ci/.ci"
	cp "$MAXCASE_SOURCE_DIR/.ci/run" "$work/ci/.ci/run"
	stand_in sudo 'exec "$@"'
	stand_in dpkg 'echo "$ARCH"'
	stand_in dpkg-query 'exit 1'
	stand_in apt-get 'echo "apt-get $*" >>"$LOG"'
	stand_in cmake 'mkdir -p build && echo "cmake $* with CXX=$CXX" >>"$LOG"'
	stand_in ctest 'exit 0'
	# The README's lines, what the build and what the tests need, and the
	# guide's for a cross compiler.
	lines=$(code_block "$readme" 'apt-get install' | sed -n 's/^sudo apt-get install -y //p')
	build_needs=$(sed -n 1p <<<"$lines") test_needs=$(sed -n 2p <<<"$lines")
	cross_needs=$(code_block "$guide" '^CXX=i686-linux-gnu-g\+\+ ' | sed -n 's/^sudo apt-get install -y //p')
	[ -n "$build_needs" ] && [ -n "$test_needs" ] && [ -n "$cross_needs" ]
	# Each architecture, the compiler the build is told to use (- for
	# none), and what it needs: the guide has g++ alone on i386.
	while read -r arch cxx needs; do
		log="$work/$arch.log"
		run -0 env -u CXX PATH="$path" ARCH="$arch" LOG="$log" bash "$work/ci/.ci/run" </dev/null
		installed=$(sed -n 's/^apt-get install -y //p' "$log" | tr ' ' '\n' | sort)
		want=$(eval "echo $needs" | tr ' ' '\n' | sort)
		[ "$installed" = "$want" ] ||
			{ echo "$arch: .ci/run installs"; diff <(echo "$want") <(echo "$installed"); return 1; }
		[ "$(head -n 1 "$log")" = "apt-get update" ] || { echo "$arch: no update first"; return 1; }
		grep -qx "cmake -B build with CXX=${cxx#-}" "$log" || { echo "$arch:"; cat "$log"; return 1; }
	done <<-'TABLE'
		amd64 - $build_needs $test_needs
		arm64 i686-linux-gnu-g++ $cross_needs $test_needs
		i386 - ${build_needs/ g++-multilib/} $test_needs
	TABLE
}

@test "the guide's command for why a group skipped runs as written" {
	src="$work/src"
	checkout "$src"
	build "$src" "$src/build" -DBUILD_TESTING=ON -DBATS="$MAXCASE_BATS"
	run_block "$src" "$guide" '^cd build && ctest -V -R ' PATH="$path"
	# The group it names ran, and its TAP is shown.
	group=$(code_block "$guide" '^cd build && ctest -V -R ' | sed -n "s/.*-R '^\(.*\)\$'.*/\1/p")
	grep -qE "Test +#[0-9]+: $group " "$block_log" || { cat "$block_log"; return 1; }
	grep -qE '^[0-9]+: ok 1 ' "$block_log" || { cat "$block_log"; return 1; }
}

@test "the guide's bats for Debian 11, installed and named as it says, is the bats the build takes" {
	src="$work/src" home="$work/home"
	checkout "$src"
	mkdir "$home"
	# npm with --prefix DIR puts a package in DIR/node_modules; here the
	# bats under test stands for the one it would fetch.
	stand_in npm 'set -e
		[ "$1" = install ]
		shift
		while [ $# -gt 0 ]; do
			case $1 in
			--prefix) prefix=$2; shift 2 ;;
			-*) shift ;;
			*) package=$1; shift ;;
			esac
		done
		[ "$package" = bats ] && [ -n "$prefix" ]
		mkdir -p "$prefix/node_modules/bats/bin"
		ln -s "$REAL_BATS" "$prefix/node_modules/bats/bin/bats"'
	run_block "$src" "$guide" '^npm install' PATH="$path" HOME="$home" REAL_BATS="$MAXCASE_BATS"
	! grep -q "CMake Warning" "$block_log" || { cat "$block_log"; return 1; }
	grep -qx "BATS:FILEPATH=$home/.local/lib/bats/node_modules/bats/bin/bats" "$src/build/CMakeCache.txt" ||
		{ grep '^BATS' "$src/build/CMakeCache.txt"; return 1; }
}

@test "the guide's cross-compiler commands configure with the compiler they name, and build the document" {
	src="$work/src"
	checkout "$src"
	stand_in sudo 'exec "$@"'
	stand_in apt-get 'echo "apt-get $*" >>"$LOG"'
	# The cross compiler, installed: a stand-in by its name for the
	# compiler under test, which builds for 32-bit x86.
	stand_in i686-linux-gnu-g++ "exec \"$CXX\" \"\$@\""
	run_block "$src" "$guide" '^CXX=i686-linux-gnu-g\+\+ ' PATH="$path" LOG="$work/apt.log"
	grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$work/bin/i686-linux-gnu-g++" "$src/build/CMakeCache.txt" ||
		{ grep '^CMAKE_CXX_COMPILER:' "$src/build/CMakeCache.txt"; return 1; }
	grep -q '^apt-get install -y .*g++-i686-linux-gnu' "$work/apt.log"
	same_document "$src/build/maxcase"
}

@test "the README's layout of the document, its figures and its exit statuses agree with the program" {
	doc="$BATS_TEST_TMPDIR/doc"
	"$MAXCASE" >"$doc"
	# The table's rows as "FIRST LAST BYTES TEXT", with its count checked
	# against its lines, numbers without commas, text without markup.
	entries=$(readme_table 'Lines | Count' | awk -F' *[|] *' '{
		n = split($2, range, " to ")
		first = range[1]; last = range[n]; count = $3; text = $4; bytes = $5
		gsub(/,/, "", first); gsub(/,/, "", last); gsub(/,/, "", count); gsub(/,/, "", bytes)
		gsub(/[`*]/, "", text)
		if (count != last - first + 1) {
			print "the README counts " count " lines from " first " to " last >"/dev/stderr"
			exit 1
		}
		print first, last, bytes, text
	}')
	layout_agrees "$doc" "$entries"

	# The figures: the counts and the size in the first lines, the total
	# of lines under the table.
	said 'the two counts, ([0-9,]+) sorted numbers, ([0-9,]+) queries that each span all of them, and a closing line, ([0-9,]+) bytes in all'
	numbers=${BASH_REMATCH[1]//,/} queries=${BASH_REMATCH[2]//,/} bytes=${BASH_REMATCH[3]//,/}
	said 'no carriage returns: ([0-9,]+) lines'
	line_count=${BASH_REMATCH[1]//,/}
	read -r count order low high each distinct query_count <<<"$(sequence_facts "$doc")"
	[ "$count $order $query_count" = "$numbers sorted $queries" ] ||
		{ echo "the README says $numbers sorted numbers and $queries queries; the document has $count $order and $query_count"; return 1; }
	[ "$(wc -c <"$doc") $(wc -l <"$doc")" = "$bytes $line_count" ] ||
		{ echo "the README says $bytes bytes and $line_count lines"; return 1; }

	# The version, the oldest kernel, the oldest bats.
	said 'The version is ([0-9.]+[0-9])'
	[ "${BASH_REMATCH[1]}" = "$MAXCASE_VERSION" ]
	need readelf binutils
	said 'It needs a Linux kernel, ([0-9.]+) or later'
	kernel=${BASH_REMATCH[1]}
	[[ $(readelf --notes "$MAXCASE") =~ OS:\ Linux,\ ABI:\ ([0-9]+\.[0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" = "$kernel" ] ||
		{ echo "the README says Linux $kernel, the binary ${BASH_REMATCH[1]}"; return 1; }
	said 'the tests need bats ([0-9.]+) or later'
	minimum=$(sed -n 's/^set(MAXCASE_BATS_MINIMUM \(.*\))$/\1/p' "$MAXCASE_SOURCE_DIR/tests/CMakeLists.txt")
	[ "${BASH_REMATCH[1]}" = "$minimum" ] ||
		{ echo "the README says bats ${BASH_REMATCH[1]}, the build $minimum"; return 1; }

	# The exit statuses: a status in the first column, or "N in the shell".
	exit_statuses
	table=$(readme_table 'Status')
	listed=$(awk -F' *[|] *' '$2 ~ /^[0-9]+$/ { printf "%s%s", sep, $2; sep = " " }' <<<"$table")
	[ "$listed" = "$complete $failed" ] ||
		{ echo "the README lists \"$listed\"; maxcase exits $complete and $failed"; return 1; }
	[[ $(grep "^| $complete |" <<<"$table") =~ "whole document" ]]
	[[ $(grep "^| $failed |" <<<"$table") =~ "failed" ]]
	[[ $(grep SIGPIPE <<<"$table") =~ killed\ by\ SIGPIPE,\ ([0-9]+)\ in\ the\ shell ]] &&
		[ "${BASH_REMATCH[1]}" = "$stopped" ] ||
		{ echo "the reader's stop is $stopped: $table"; return 1; }
}
