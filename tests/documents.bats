#!/usr/bin/env bats
# README.md and DEVELOPMENT.md, tested the way their readers use them, by the
# contract that DEVELOPMENT.md states under "Documents are tests": their
# blocks of commands and their transcripts run section by section, as
# written, with stand-ins only for what needs root, the network or a cross
# compiler; their tables of facts are compared cell by cell with the
# program and the code; their prose is left to the people who read it.

load helpers
load checkout
load documents

# Both documents are run once for the file; each case reads what a part of
# that run did.
setup_file() {
	run_documents
}

# Where the setup stopped before it made the folder, there is none to
# remove, and bats shows why it stopped.
teardown_file() {
	[ -z "${docs:-}" ] || rm -rf "$docs"
}

setup() {
	setup_work
	path="$work/bin:$(dirname "$CMAKE_COMMAND"):$PATH"
}

@test "README.md: each block carries a tag of the contract, and does what it shows, section by section" {
	need_man
	ran readme
}

@test "DEVELOPMENT.md: each block carries a tag of the contract, and does what it shows, section by section" {
	ran guide
}

@test "the README's quick start writes the document to case.txt, and its check refuses a bad copy" {
	need_man
	quick=$(sections readme tree -maxdepth 1 -name case.txt | head -n 1)
	[ -n "$quick" ] || { echo "no section of the README writes case.txt: $(sed '$d' "$docs/readme.said")"; return 1; }
	[ "$(sha256 "$quick/tree/case.txt")" = "$DOC_SHA256" ]
	# The section's transcripts again, where maxcase and case.txt give a
	# byte more: one of them must no longer show what it printed.  The copy
	# is where it was built, so that its build folder works.
	mv "$quick/tree" "$docs/tree"
	{ cat "$docs/tree/case.txt"; echo; } >"$docs/tree/case.bad"
	mv "$docs/tree/case.bad" "$docs/tree/case.txt"
	mv "$docs/tree/build/maxcase" "$docs/tree/build/maxcase.good"
	printf '#!/bin/sh\ncat "%s"\n' "$docs/tree/case.txt" >"$docs/tree/build/maxcase"
	chmod +x "$docs/tree/build/maxcase"
	read_blocks "$readme"
	refused=
	for i in "${!block_text[@]}"; do
		[ "$docs/readme.${block_section[i]}" = "$quick" ] && block_kind "${block_info[i]}" &&
			[ "$tag" = console ] && [ -z "$marker" ] || continue
		run_transcript "README.md:${block_line[i]}" "$docs/tree" "${block_text[i]}" \
			PATH="$docs/refusing:$PATH" HOME="$quick/home" >/dev/null || refused=1
	done
	mv "$docs/tree/build/maxcase.good" "$docs/tree/build/maxcase"
	mv "$docs/tree" "$quick/tree"
	[ -n "$refused" ] || { echo "with a byte more in case.txt, the quick start's transcripts all show what they printed"; return 1; }
}

@test "the README's installs put maxcase and its page where everyone, or the user alone, finds them" {
	need_man
	# For everyone: the install went into the section's root, as sudo stood
	# in, under umask 077.  The files and every folder that the install
	# made have modes that let everyone use them; usr, there before with a
	# mode of its own, keeps it.
	mapfile -t everyone < <(sections readme root -type f)
	((${#everyone[@]})) || { echo "no section of the README installs for everyone: $(sed '$d' "$docs/readme.said")"; return 1; }
	for section in "${everyone[@]}"; do
		files=$(cd "$section/root" && find . -type f | sort)
		[ "$(sed 's|.*/||' <<<"$files" | sort)" = $'maxcase\nmaxcase.1' ] || { echo "installed: $files"; return 1; }
		bin=$section/root/$(dirname "$(grep '/maxcase$' <<<"$files")")
		man=$section/root/$(dirname "$(grep '/maxcase\.1$' <<<"$files")")
		cmp "$section/tree/build/maxcase" "$bin/maxcase"
		cmp "$section/tree/build/maxcase.1" "$man/maxcase.1"
		# Root passes test -x whatever the mode, so the modes are read.
		modes=$(stat -c %a "$bin/maxcase" "$man/maxcase.1")
		[ "$modes" = $'755\n644' ] || { stat -c '%a %n' "$bin/maxcase" "$man/maxcase.1"; return 1; }
		run -0 find "$section/root/usr" -mindepth 1 -type d ! -perm 755
		[ -z "$output" ] || { echo "folders that are not mode 755: $output"; return 1; }
		[ "$(stat -c %a "$section/root/usr")" = 750 ] || { echo "usr is now $(stat -c %a "$section/root/usr")"; return 1; }
	done

	# For the user alone: the files in the section's home, as modes for
	# all, and with the folder of maxcase on PATH and no MANPATH, man
	# finds the page beside it.
	mapfile -t yourself < <(sections readme home -type f -name maxcase)
	((${#yourself[@]})) || { echo "no section of the README installs for the user alone"; return 1; }
	for section in "${yourself[@]}"; do
		bin=$(dirname "$(find "$section/home" -type f -name maxcase)")
		run -0 env -u MANPATH HOME="$section/home" PATH="$bin:$PATH" "$BASH" -c 'command -v maxcase; man -w maxcase' </dev/null
		page=$(find "$section/home" -type f -name maxcase.1)
		[ "$output" = "$bin/maxcase"$'\n'"$page" ] || { echo "found: $output"; return 1; }
		[ "$(stat -c %a "$bin/maxcase" "$page")" = $'755\n644' ] || { stat -c '%a %n' "$bin/maxcase" "$page"; return 1; }
	done
}

@test "the README's test command fails when no test ran and when a test fails, and runs tests at once as it says" {
	src="$work/src"
	checkout "$src"
	build "$src" "$src/build"
	suite=$(suite_blocks "$readme") || { echo "$suite"; return 1; }
	log="$work/suite.log"
	if run_sh "the README's test command" "$src" "$suite" "$log" PATH="$path" >/dev/null; then
		echo "the test command passed with no test:"; cat "$log"
		return 1
	fi
	grep -q "No tests were found" "$log" || { cat "$log"; return 1; }

	# The tests are one test, which fails.
	echo 'add_test(NAME fails COMMAND false)' >"$src/tests/CMakeLists.txt"
	run -0 "$CMAKE_COMMAND" "$src/build" -DBUILD_TESTING=ON
	if run_sh "the README's test command" "$src" "$suite" "$log" PATH="$path" >/dev/null; then
		echo "the test command passed with a test that fails:"; cat "$log"
		return 1
	fi
	grep -q "tests passed, 1 tests failed out of 1" "$log" || { cat "$log"; return 1; }

	# The tests are two that each wait up to 20 s for the other to start:
	# both pass only where they run at the same time.
	printf '%s\n' 'touch "$1"' 'i=0' 'until [ -e a ] && [ -e b ]; do' \
		'	[ $i -lt 200 ] || exit 1' '	i=$((i + 1))' '	sleep 0.1' 'done' >"$src/tests/meet.sh"
	echo 'foreach(test a b)
		add_test(NAME ${test} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/meet.sh ${test})
		endforeach()' >"$src/tests/CMakeLists.txt"
	run -0 "$CMAKE_COMMAND" "$src/build"
	run_sh "the README's test command" "$src" "$suite" "$log" PATH="$path"
	grep -q "100% tests passed, 0 tests failed out of 2" "$log" || { cat "$log"; return 1; }
}

@test "the guide's bats for Debian 11, installed and named as it says, is the bats the build takes" {
	# The section in which npm installed bats: its build folder takes that
	# bats, with no warning on the way.
	section=$(sections guide log -name npm)
	[ -n "$section" ] || { echo "no section of the guide installs bats with npm: $(sed '$d' "$docs/guide.said")"; return 1; }
	! grep -q "CMake Warning" "$section"/out.* || { cat "$section"/out.*; return 1; }
	taken=$(sed -n 's/^BATS:FILEPATH=//p' "$section/tree/build/CMakeCache.txt")
	installed=$(tail -n 1 "$section/log/npm")
	[ -n "$taken" ] && [ "$(realpath -e "$taken")" = "$(realpath -e "$installed")" ] ||
		{ echo "npm installed $installed; the build takes ${taken:-none}"; return 1; }
}

@test "the guide's cross compiler, installed and named as it says, builds the document" {
	section=$(sections guide log -name cross)
	[ -n "$section" ] || { echo "no section of the guide builds maxcase with the cross compiler, i686-linux-gnu-g++: $(sed '$d' "$docs/guide.said")"; return 1; }
	grep -qx g++-i686-linux-gnu <(packages "$section/log/apt") ||
		{ echo "the cross compiler was used, not installed: $(cat "$section/log/apt" 2>/dev/null)"; return 1; }
	grep -q -- '-o .*main\.cpp\.o' "$section/log/cross" || { echo "the cross compiler built no maxcase"; return 1; }
	same_document "$section/tree/build/maxcase"
}

@test "every link of the README and the guide leads to a heading or a file that is there" {
	bad=
	for doc in README.md DEVELOPMENT.md; do
		said=$(links_lead "$docs/clean/$doc" "$docs/clean") || bad+=$said$'\n'
	done
	# And the section that the tests name where a document breaks the
	# contract.
	heading=${contract#*\"} heading=${heading%%\"*}
	markdown "$guide" headings | grep -qxF "$heading" ||
		bad+="the tests name the section \"$heading\" of DEVELOPMENT.md, which has no such heading"$'\n'
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "the README's tables of the document, its exit statuses and its facts agree with the program" {
	# The layout against the document as its definition gives it, which
	# the document group holds maxcase to.
	doc="$BATS_TEST_TMPDIR/doc"
	reference_document "$doc"
	rows=$(table "$readme" Lines) || { echo "$rows"; return 1; }
	layout_agrees "$doc" "$rows" || { echo "in the README's table of the document ($contract)"; return 1; }

	# The ways a run ends: the statuses in the Status column, which are
	# the ones maxcase exits with; the row of a failed write quotes what
	# it writes; each other row names a signal that ends a run and the
	# status that the shell then sees.
	exit_statuses
	rows=$(table "$readme" Status) || { echo "$rows"; return 1; }
	{
		columns Status
		listed= quoted= signalled=
		while IFS=$'\x1f' read -ra cell; do
			status=${cell[Status]//\`/}
			if [[ $status =~ ^[0-9]+$ ]]; then
				listed+="$status"$'\n'
				[ "$status" != "$failed" ] || quoted=$(code_spans "${cell[*]}")
			else
				signalled+="$(grep -oE 'SIG[A-Z]+' <<<"$status" | paste -sd ' ') $(numbers "$status" | paste -sd ' ')"$'\n'
			fi
		done
	} <<<"$rows"
	statuses_agree "the README's Status table" "$listed" "$signalled" "$quoted" || { echo "($contract)"; return 1; }

	# The facts: the version, the oldest kernel, as the C library records
	# it in the binary, and the oldest bats, as the build takes it.
	need readelf binutils
	[[ $(readelf --notes "$MAXCASE") =~ OS:\ Linux,\ ABI:\ ([0-9]+\.[0-9]+)\. ]]
	rows=$(table "$readme" Fact) || { echo "$rows"; return 1; }
	facts_agree "the README's table of facts" "$rows" Version="$MAXCASE_VERSION" \
		"Linux kernel=${BASH_REMATCH[1]}" "bats, for the tests=$MAXCASE_BATS_MINIMUM"
}

@test "the guide's tables of facts and of the groups agree with the code" {
	: "${MAXCASE_GROUPS:?set MAXCASE_GROUPS to the file that lists the groups}"
	# The groups, from what CMake made of them: each has a row, and each
	# row is a group, with the time limit that CTest gives it.
	rows=$(table "$guide" Group) || { echo "$rows"; return 1; }
	{
		columns Group Limit
		listed=
		while IFS=$'\x1f' read -ra cell; do
			listed+="${cell[Group]//\`/} $(numbers "${cell[Limit]}")"$'\n'
		done
	} <<<"$rows"
	diff <(sort <<<"${listed%$'\n'}") <(cut -d' ' -f1,2 "$MAXCASE_GROUPS" | sort) ||
		{ echo "the guide's table of groups (<) is not the groups and their time limits (>) ($contract)"; return 1; }

	# The facts: the oldest bats, as the build takes it; the status that a
	# group in which a case skipped exits with, as CTest takes it; and the
	# packages that bench/run names when every tool it needs is missing.
	skips=$(awk '$3 != "NOTFOUND" { print $3 }' "$MAXCASE_GROUPS" | sort -u)
	[ "$(wc -l <<<"$skips")" = 1 ] || { echo "the groups skip with: $skips"; return 1; }
	nobench=$(path_without hyperfine strace valgrind time)
	run ! env PATH="$nobench" "$BASH" "$MAXCASE_SOURCE_DIR/bench/run" /bin/true
	[[ $output =~ missing\ the\ Debian\ packages\ ([^:]*): ]] || { echo "bench/run: $output"; return 1; }
	rows=$(table "$guide" Fact) || { echo "$rows"; return 1; }
	facts_agree "the guide's table of facts" "$rows" "bats=$MAXCASE_BATS_MINIMUM" \
		"Status of a group in which a case skipped=$skips" "Packages that bench/run needs=${BASH_REMATCH[1]}"
}

@test "the guide's table of where the suite passes has a row for each set-up that matrix/run runs, and no other but rows run by hand" {
	# The rows that matrix/run lists, by name; and the table's, each of
	# which names one, in code, to start its Set-up cell, or says in its
	# Result cell that it was run by hand.
	run -0 "$BASH" "$MAXCASE_SOURCE_DIR/matrix/run" --list
	listed=$(sed 's/: .*//' <<<"$output" | sort)
	rows=$(table "$guide" Set-up) || { echo "$rows"; return 1; }
	tabled= bad=
	{
		columns Set-up Result
		while IFS=$'\x1f' read -ra cell; do
			[[ ${cell[Result]} != *"by hand"* ]] || continue
			if [[ ${cell[Set_up]} =~ ^\`([^\`]+)\`: ]]; then
				tabled+=${BASH_REMATCH[1]}$'\n'
			else
				bad+="the guide's table of where the suite passes has a row that names no row of matrix/run and was not run by hand: ${cell[Set_up]} ($contract)"$'\n'
			fi
		done
	} <<<"$rows"
	said=$(diff <(printf '%s' "$tabled" | sort) <(printf '%s\n' "$listed")) ||
		bad+="the rows of the guide's table of where the suite passes (<) are not those of matrix/run --list (>) ($contract):"$'\n'"$said"$'\n'
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
