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

# stand_in_apt_get: sudo and apt-get stand in; apt-get takes its options
# anywhere on its line, as the real one does, and notes each call in the
# file $LOG: the user it ran as (sudo makes it 0), the command and the
# packages.  An install that would ask before it goes ahead fails, as the
# real one does with no terminal to ask on.
stand_in_apt_get() {
	stand_in sudo 'AS=0 exec "$@"'
	stand_in apt-get 'command= packages= yes=
		while [ $# -gt 0 ]; do
			case $1 in
			-o | -c | -t | --option | --config-file | --target-release) shift ;;
			-y | --yes | --assume-yes | -qq | --quiet=2) yes=1 ;;
			--*) ;;
			-*y*) yes=1 ;;
			-*) ;;
			*) if [ -z "$command" ]; then command=$1; else packages="$packages $1"; fi ;;
			esac
			shift
		done
		if [ "$command" = install ] && [ -z "$yes" ]; then
			echo "Do you want to continue? [Y/n] Abort." >&2
			exit 1
		fi
		echo "${AS:-user} $command$packages" >>"$LOG"'
}

# packages LOG: the packages that apt-get was asked to install, as LOG has
# its calls, one a line, sorted.
packages() {
	awk '$2 == "install" { for (i = 3; i <= NF; i++) print $i }' "$1" | sort
}

# columns HEADING...: reads the heading row of a table from markdown's
# table, and sets each variable HEADING to the index of the column so headed.
columns() {
	local heading i name
	IFS=$'\x1f' read -ra heading
	for name; do
		for i in "${!heading[@]}"; do
			[ "${heading[i]}" != "$name" ] || { printf -v "$name" %s "$i"; continue 2; }
		done
		echo "no column headed $name: ${heading[*]}"
		return 1
	done
}

# installed ROOT: sets files to each file under ROOT, as its path from ROOT,
# and bin and man to the folders there that hold maxcase and its page.
installed() {
	files=$(cd "$1" && find . -type f | sed 's/^\.//' | sort)
	bin=$(dirname "$(grep '/maxcase$' <<<"$files")") man=$(dirname "$(grep '/maxcase\.1$' <<<"$files")")
}

@test "the README's quick start and install, run as written, do what it says" {
	need_man
	src="$work/src"
	checkout "$src"
	stand_in_apt_get
	spans=$(markdown "$readme" spans)

	# Build, write case.txt and check it, which prints a line that the
	# paragraph before the commands quotes.
	writes='> *case\.txt|sha256sum'
	run_block "$src" "$readme" "$writes" PATH="$path"
	[ "$(sha256 "$src/case.txt")" = "$DOC_SHA256" ]
	printed=$(tail -n 1 "$block_log")
	intro=$(markdown "$readme" lead "$writes")
	named "$printed" "$(code_spans "$intro")" ||
		{ echo "the check printed \"$printed\"; the README says: $intro"; return 1; }
	# The check tells a bad copy.
	block=$(markdown "$readme" blocks "$writes")
	check=$(grep sha256sum <<<"$block")
	mkdir "$src/bad"
	{ cat "$src/case.txt"; echo; } >"$src/bad/case.txt"
	if run_script "$src/bad" "$check" >/dev/null; then
		echo "the check passed a copy with a byte more: $check"
		return 1
	fi
	# The manual page, as man shows the page under test.
	run_block "$src" "$readme" '^man ' PATH="$path" MANWIDTH=80
	[ "$(cat "$block_log")" = "$(MANWIDTH=80 man -l "$MAXCASE_MANPAGE")" ]
	# Any other block that follows in the quick start (the test command
	# and its setting have a case of their own) is an example, run in
	# turn where the document was written; where the paragraph that leads
	# into it quotes `code`, the last line that it prints is among those.
	while IFS= read -r -d '' intro && IFS= read -r -d '' block; do
		! grep -qE 'ctest|CTEST_PARALLEL_LEVEL|^man ' <<<"$block" || continue
		run_script "$src" "$block" PATH="$path"
		quoted=$(code_spans "$intro") || continue
		printed=$(tail -n 1 "$block_log")
		named "$printed" "$quoted" || { echo "$block printed \"$printed\"; the README says: $intro"; return 1; }
	done < <(markdown "$readme" after "$writes")

	# For everyone: with sudo stood in and DESTDIR as the root, under the
	# umasks of hardened systems.  The two files land in folders that the
	# README names, and they and every folder that the install made have
	# modes that let everyone use them; a folder that was there before, of
	# a mode of its own, keeps it.
	for mask in 077 027; do
		root="$work/root-$mask"
		mkdir -p "$root/usr"
		chmod 750 "$root/usr"
		(umask "$mask" && run_block "$src" "$readme" '^sudo .*cmake --install' PATH="$path" DESTDIR="$root")
		installed "$root"
		[ "$(sed 's|.*/||' <<<"$files" | sort)" = $'maxcase\nmaxcase.1' ] || { echo "installed: $files"; return 1; }
		cmp "$src/build/maxcase" "$root$bin/maxcase"
		cmp "$src/build/maxcase.1" "$root$man/maxcase.1"
		for folder in "$bin" "$man"; do
			named "$folder" "$spans" || { echo "the README does not name $folder"; return 1; }
		done
		# Root passes test -x whatever the mode, so the modes are read.
		modes=$(stat -c '%a %n' "$root$bin/maxcase" "$root$man/maxcase.1" | cut -d' ' -f1)
		[ "$modes" = $'755\n644' ] || { stat -c '%a %n' "$root$bin/maxcase" "$root$man/maxcase.1"; return 1; }
		run -0 find "$root/usr" -mindepth 1 -type d ! -perm 755
		[ -z "$output" ] || { echo "umask $mask: folders that are not mode 755: $output"; return 1; }
		[ "$(stat -c %a "$root/usr")" = 750 ] || { echo "umask $mask: $root/usr is now $(stat -c %a "$root/usr")"; return 1; }
	done

	# For yourself, from the same build folder, as sudo stood in for the
	# same user: the files land in folders that the README names under
	# ~, and the README's PATH line, in a shell with no MANPATH, finds both.
	home="$work/home"
	mkdir "$home"
	run_block "$src" "$readme" '^cmake --install .*--prefix' PATH="$path" HOME="$home"
	installed "$home"
	bin=$home$bin man=$home$man
	for folder in "$bin" "$man"; do
		named "~${folder#"$home"}" "$spans" || named "\$HOME${folder#"$home"}" "$spans" ||
			{ echo "the README does not name ~${folder#"$home"}"; return 1; }
	done
	export_path=$(markdown "$readme" blocks '^export PATH=')
	run -0 env -u MANPATH HOME="$home" PATH="$path" "$BASH" -c "$export_path
		command -v maxcase
		man -w maxcase" </dev/null
	[ "$output" = "$bin/maxcase"$'\n'"$man/maxcase.1" ] || { echo "found: $output"; return 1; }
}

@test "the README's test command fails when no test ran and when a test fails, and runs tests at once as it says" {
	src="$work/src"
	checkout "$src"
	build "$src" "$src/build"
	if run_block "$src" "$readme" 'ctest' PATH="$path" >/dev/null; then
		echo "the test command passed with no test:"; cat "$block_log"
		return 1
	fi
	grep -q "No tests were found" "$block_log" || { cat "$block_log"; return 1; }

	# The tests are one test, which fails.
	echo 'add_test(NAME fails COMMAND false)' >"$src/tests/CMakeLists.txt"
	run -0 "$CMAKE_COMMAND" "$src/build" -DBUILD_TESTING=ON
	if run_block "$src" "$readme" 'ctest' PATH="$path" >/dev/null; then
		echo "the test command passed with a test that fails:"; cat "$block_log"
		return 1
	fi
	grep -q "tests passed, 1 tests failed out of 1" "$block_log" || { cat "$block_log"; return 1; }

	# The tests are two that each wait up to 20 s for the other to start:
	# both pass only where they run at the same time.
	printf '%s\n' 'touch "$1"' 'i=0' 'until [ -e a ] && [ -e b ]; do' \
		'	[ $i -lt 200 ] || exit 1' '	i=$((i + 1))' '	sleep 0.1' 'done' >"$src/tests/meet.sh"
	echo 'foreach(test a b)
		add_test(NAME ${test} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/meet.sh ${test})
		endforeach()' >"$src/tests/CMakeLists.txt"
	run -0 "$CMAKE_COMMAND" "$src/build"
	parallel=$(markdown "$readme" blocks 'CTEST_PARALLEL_LEVEL')
	command=$(markdown "$readme" blocks 'ctest')
	run_script "$src" "$parallel"$'\n'"$command" PATH="$path"
	grep -q "100% tests passed, 0 tests failed out of 2" "$block_log" || { cat "$block_log"; return 1; }
}

@test ".ci/run installs what the README names and the machine lacks, as root or through sudo, then runs the README's test command" {
	# .ci/run in a copy of its own, with stand-ins: dpkg tells the
	# architecture, dpkg-query gives every package one status ("install ok
	# installed", say) or knows none, id tells the user, cmake and ctest
	# note where they ran and what they were asked, cmake the compiler too,
	# and ctest exits with the status that it is told.
	mkdir -p "$work/ci/.ci" "$work/readme" "$work/cross"
	cp "$MAXCASE_SOURCE_DIR/.ci/run" "$work/ci/.ci/run"
	stand_in_apt_get
	stand_in dpkg 'echo "$ARCH"'
	stand_in dpkg-query '[ -n "$INSTALLED" ] && echo "$INSTALLED"'
	stand_in id '[ "$1" = -u ] && echo "$AS"'
	stand_in cmake 'mkdir -p build && echo "cmake $* in ${PWD#"$TOP"} with CXX=$CXX" >>"$LOG"'
	stand_in ctest 'echo "ctest $* in ${PWD#"$TOP"}" >>"$LOG"; exit "${TESTS:-0}"'
	nosudo=$(PATH=$path path_without sudo)

	# What the README and the guide install and run.  The cross compiler
	# stands for g++ and g++-multilib where there is no x86; on i386 the
	# native g++ needs no multilib.
	run_block "$work/readme" "$readme" 'apt-get install' PATH="$path" LOG="$work/readme.apt"
	run_section "$work/cross" "$guide" 'g\+\+-i686-linux-gnu' PATH="$path" LOG="$work/cross.apt" TOP="$work/cross"
	run_block "$work/readme" "$readme" 'ctest' PATH="$path" LOG="$work/readme.log" TOP="$work/readme" CXX=
	readme_packages=$(packages "$work/readme.apt")
	declare -A want=(
		[amd64]=$readme_packages
		[i386]=$(grep -vx g++-multilib <<<"$readme_packages")
		[arm64]=$({ grep -vxe g++ -e g++-multilib <<<"$readme_packages"; packages "$work/cross.apt"; } | sort -u))
	# Each run: the architecture, the user, whether sudo is on PATH, the
	# packages' status (half-installed and config-files, of a package
	# removed but for its configuration, are missing too) and the status
	# that the tests exit with; who must install the packages ("-" for no
	# one, or "refused" where no one can), and the compiler the build is
	# told to use.
	declare -A dpkg_status=([missing]= [installed]="install ok installed"
		[half-installed]="install ok half-installed" [config-files]="deinstall ok config-files")
	while read -r arch as sudo packages tests by cxx; do
		log="$work/ci.log"
		rm -f "$log"
		dirs=$path
		[ "$sudo" = sudo ] || dirs=$nosudo
		run env -u CXX PATH="$dirs" ARCH="$arch" AS="$as" INSTALLED="${dpkg_status[$packages]}" TESTS="$tests" \
			LOG="$log" TOP="$work/ci" bash "$work/ci/.ci/run" </dev/null
		row="$arch as $as, $sudo, $packages, tests exit $tests"
		if [ "$by" = refused ]; then
			[ "$status" -eq 1 ] && [ ! -e "$log" ] || { echo "$row: status $status"; cat "$log"; return 1; }
			for package in ${want[$arch]}; do
				[[ "$output" == *" $package "* ]] || { echo "$row: $package is not named: $output"; return 1; }
			done
			continue
		fi
		[ "$status" -eq "$tests" ] || { echo "$row: status $status: $output"; return 1; }
		if [ "$by" = - ]; then
			! grep -qv '^cmake \|^ctest ' "$log" || { echo "$row: not the test command alone:"; cat "$log"; return 1; }
		else
			[ "$(sed -n 1p "$log")" = "$by update" ] || { echo "$row: not an update first, by $by:"; cat "$log"; return 1; }
			[ "$(grep -c " install " "$log")" -eq 1 ] && grep -q "^$by install " "$log" ||
				{ echo "$row: not one install, by $by:"; cat "$log"; return 1; }
			[ "$(packages "$log")" = "${want[$arch]}" ] ||
				{ echo "$row: installs"; diff <(echo "${want[$arch]}") <(packages "$log"); return 1; }
		fi
		# Then the README's test command, as written.
		diff <(sed "s/with CXX=\$/&${cxx#-}/" "$work/readme.log") <(grep '^cmake \|^ctest ' "$log") ||
			{ echo "$row: not the README's test command"; return 1; }
	done <<-'TABLE'
		amd64 0 nosudo missing 0 0 -
		amd64 1000 sudo missing 0 0 -
		amd64 1000 nosudo missing 0 refused -
		amd64 1000 nosudo installed 0 - -
		amd64 1000 nosudo installed 8 - -
		amd64 0 nosudo half-installed 0 0 -
		amd64 0 nosudo config-files 0 0 -
		arm64 0 nosudo missing 0 0 i686-linux-gnu-g++
		i386 0 nosudo missing 0 0 -
	TABLE
}

@test "the guide's command for why a group skipped runs as written" {
	src="$work/src"
	checkout "$src"
	build "$src" "$src/build" -DBUILD_TESTING=ON -DBATS="$MAXCASE_BATS"
	run_block "$src" "$guide" 'ctest' PATH="$path"
	# A group ran, and its TAP is shown.
	grep -qE 'Test +#[0-9]+: [^ ]+ ' "$block_log" || { cat "$block_log"; return 1; }
	grep -qE '^[0-9]+: ok 1 ' "$block_log" || { cat "$block_log"; return 1; }
}

@test "the guide's bats for Debian 11, installed and named as it says, is the bats the build takes" {
	src="$work/src" home="$work/home"
	checkout "$src"
	mkdir "$home"
	# npm with --prefix DIR puts a package in DIR/node_modules, and notes
	# in $LOG the bats it put there; here the bats under test stands for
	# the one it would fetch.
	stand_in npm 'set -e
		[ "$1" = install ] || { echo "npm: not an install: $*" >&2; exit 1; }
		shift
		while [ $# -gt 0 ]; do
			case $1 in
			--prefix) prefix=$2; shift 2 ;;
			-*) shift ;;
			*) package=$1; shift ;;
			esac
		done
		[ "$package" = bats ] || { echo "npm: no package bats: $package" >&2; exit 1; }
		[ -n "$prefix" ] || { echo "npm: no --prefix" >&2; exit 1; }
		mkdir -p "$prefix/node_modules/bats/bin"
		ln -s "$REAL_BATS" "$prefix/node_modules/bats/bin/bats"
		echo "$prefix/node_modules/bats/bin/bats" >"$LOG"'
	run_section "$src" "$guide" '^npm install' PATH="$path" HOME="$home" REAL_BATS="$MAXCASE_BATS" LOG="$work/npm.log"
	! grep -q "CMake Warning" "$block_log" || { cat "$block_log"; return 1; }
	taken=$(sed -n 's/^BATS:FILEPATH=//p' "$src/build/CMakeCache.txt")
	[ "$(realpath -e "$taken")" = "$(realpath -e "$(cat "$work/npm.log")")" ] ||
		{ echo "npm installed $(cat "$work/npm.log"); the build takes $taken"; return 1; }
}

@test "the guide's cross-compiler commands install it, build with it, and build the document" {
	src="$work/src"
	checkout "$src"
	stand_in_apt_get
	# The cross compiler, installed: a stand-in by its name for the
	# compiler under test, which builds for 32-bit x86, and notes each run.
	stand_in i686-linux-gnu-g++ 'echo "$*" >>"$CROSS_LOG"; exec $MAXCASE_CXX "$@"'
	run_section "$src" "$guide" 'g\+\+-i686-linux-gnu' PATH="$path" LOG="$work/apt.log" CROSS_LOG="$work/cross.log"
	grep -qx g++-i686-linux-gnu <(packages "$work/apt.log") || { cat "$work/apt.log"; return 1; }
	grep -q -- '-o .*main\.cpp\.o' "$work/cross.log" || { echo "the cross compiler built nothing"; return 1; }
	same_document "$src/build/maxcase"
}

@test "the README's layout of the document, its figures, versions and exit statuses agree with the program" {
	# The document as its definition gives it, which the document group
	# holds maxcase to.
	doc="$BATS_TEST_TMPDIR/doc"
	reference_document "$doc"

	# The layout table: the cells under Lines, Count and Bytes, the others
	# the text; a row for each block of lines, and one for them all.
	table=$(markdown "$readme" table Lines)
	{
		columns Lines Count Bytes
		entries= total=
		while IFS=$'\x1f' read -ra cell; do
			lines=$(numbers "${cell[Lines]}")
			count=$(numbers "${cell[Count]}") bytes=$(numbers "${cell[Bytes]}")
			text=
			for i in "${!cell[@]}"; do
				((i == Lines || i == Count || i == Bytes)) || text+="${cell[i]} "
			done
			if [ -z "$lines" ]; then
				total="$count $bytes"
				continue
			fi
			first=${lines%%$'\n'*} last=${lines##*$'\n'}
			[ "$count" -eq $((last - first + 1)) ] ||
				{ echo "the README counts $count lines from $first to $last"; return 1; }
			entries+="$first"$'\t'"$last"$'\t'"$bytes"$'\t'"$text"$'\n'
		done
	} <<<"$table"
	layout_agrees "$doc" "${entries%$'\n'}"
	[ "$total" = "$(wc -l <"$doc") $(wc -c <"$doc")" ] ||
		{ echo "the README's row for all lines says \"$total\": $table"; return 1; }

	# Each figure of the first paragraph, and of those beside the layout,
	# is one of the document's, held to what it counts.
	facts=$(document_facts "$doc")
	text=$(markdown "$readme" paragraphs)
	figures_agree "$facts" "${text%%$'\n'*}"
	text=$(markdown "$readme" paragraphs Lines)
	while IFS= read -r paragraph; do
		figures_agree "$facts" "$paragraph"
	done <<<"$text"

	# The version, the oldest bats and the oldest kernel, by their versions.
	need readelf binutils
	versions=$(versions "$(cat "$readme")")
	[[ $(readelf --notes "$MAXCASE") =~ OS:\ Linux,\ ABI:\ ([0-9]+\.[0-9]+)\. ]]
	for version in "$MAXCASE_VERSION" "$MAXCASE_BATS_MINIMUM" "${BASH_REMATCH[1]}"; do
		named "$version" "$versions" || { echo "the README names no version $version"; return 1; }
	done

	# The exit statuses: those in the Status column, which are the ones
	# maxcase exits with; the row of a failed write quotes what it
	# writes; the other rows give the status that the shell sees when the
	# reader stops early.
	exit_statuses
	table=$(markdown "$readme" table Status)
	{
		columns Status
		listed= quoted= stops=
		while IFS=$'\x1f' read -ra cell; do
			status=${cell[Status]}
			if [[ $status =~ ^[0-9]+$ ]]; then
				listed+="$status"$'\n'
				[ "$status" != "$failed" ] || quoted=$(code_spans "${cell[*]}") || quoted=
			else
				stops+="$(numbers "$status")"$'\n'
			fi
		done
	} <<<"$table"
	statuses_agree "the README's Status table" "$listed" "$stops" "$quoted"
}
