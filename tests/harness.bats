#!/usr/bin/env bats
# The harness that decides every verdict: run-bats, the definition and the
# list of the groups, and the helpers that the checks are built on.  The
# fixtures in harness/ stand for groups whose outcome is known.

load helpers

: "${MAXCASE_BATS:?set MAXCASE_BATS to the bats under test}"

fixtures=$MAXCASE_SOURCE_DIR/tests/harness
run_bats=$MAXCASE_SOURCE_DIR/tests/run-bats

@test "a pass reads as passed, a skip as skipped and a failure as failed, through run-bats and through CTest" {
	# The fixtures as a project of their own, whose groups are defined as
	# the suite's are.
	bin="$BATS_TEST_TMPDIR/fixtures"
	run -0 "$CMAKE_COMMAND" -S "$fixtures" -B "$bin" -DBATS="$MAXCASE_BATS"
	run bash -c 'cd "$1" && "$2"' _ "$bin" "$CTEST_COMMAND" </dev/null
	ctest=$output
	# Each fixture, the status run-bats exits with, and CTest's verdict.
	while read -r fixture want verdict; do
		run "$run_bats" "$MAXCASE_BATS" "$fixtures/$fixture.bats" </dev/null
		[ "$status" -eq "$want" ] || { echo "$fixture: run-bats exits $status, not $want: $output"; return 1; }
		grep -q '^ok 1 ' <<<"$output" || { echo "$fixture: no TAP from bats: $output"; return 1; }
		said=$(sed -nE "s/^.*Test +#[0-9]+: $fixture \\.+ *(\\*\\*\\*)?([A-Za-z]+).*/\\2/p" <<<"$ctest")
		[ "$said" = "$verdict" ] || { echo "$fixture: CTest says \"$said\", not $verdict: $ctest"; return 1; }
	done <<-TABLE
		pass 0 Passed
		fail 1 Failed
		skip 77 Skipped
		skip-and-fail 1 Failed
	TABLE
}

@test "a group starts from the suite's environment, whatever the caller exported" {
	file="$BATS_TEST_TMPDIR/environment"
	# What a caller may export, a setting of the suite's among them, and
	# run-bats given one setting of its own.
	run -0 env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LC_CTYPE=UTF-8 LANGUAGE=en_US:en \
		CLICOLOR_FORCE=1 CMAKE_BUILD_TYPE=Debug CXXFLAGS=-O0 MAXCASE=/caller CALLER_ONLY=1 \
		HOME=/home/caller TMPDIR="$BATS_TEST_TMPDIR" \
		"$run_bats" "$MAXCASE_BATS" "$fixtures/environment.bats" ENVIRONMENT="$file" MAXCASE=/handed </dev/null
	for want in HOME=/home/caller "TMPDIR=$BATS_TEST_TMPDIR" LANG=C.UTF-8 "ENVIRONMENT=$file" MAXCASE=/handed; do
		grep -qxF "$want" "$file" || { echo "not $want:"; cat "$file"; return 1; }
	done
	# bats puts a folder of its own first on PATH.
	[[ "$(sed -n 's/^PATH=//p' "$file")" == *"$PATH" ]] || { echo "PATH:"; cat "$file"; return 1; }
	for name in LC_ALL LC_CTYPE LANGUAGE CLICOLOR_FORCE CMAKE_BUILD_TYPE CXXFLAGS CALLER_ONLY; do
		! grep -q "^$name=" "$file" || { echo "$name reached the case:"; cat "$file"; return 1; }
	done
}

@test "every test file is a group, and every group a test file" {
	files=$(cd "$MAXCASE_SOURCE_DIR/tests" && for file in *.bats; do echo "${file%.bats}"; done | sort)
	groups=$(cd "$MAXCASE_BINARY_DIR/tests" && "$CTEST_COMMAND" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
	[ "$files" = "$groups" ] || { diff <(echo "$files") <(echo "$groups"); return 1; }
}

@test "same_document refuses a run with the whole document that exits 1 or writes to standard error" {
	doc="$BATS_TEST_TMPDIR/doc"
	reference_document "$doc"
	same_document cat "$doc"
	# Each row stands in for maxcase, as a shell script given the document.
	while read -r script; do
		run same_document "$BASH" -c "$script" _ "$doc" </dev/null
		[ "$status" -eq 1 ] || { echo "taken: $script"; return 1; }
	done <<-'TABLE'
		cat "$1"; exit 1
		cat "$1"; echo "maxcase: a note" >&2
		head -c -1 "$1"
	TABLE
}

@test "write_error_is takes the line with its line feed, and nothing else" {
	err="$BATS_TEST_TMPDIR/err"
	printf 'maxcase: write error: Broken pipe\n' >"$err"
	write_error_is "$err" "Broken pipe"
	while read -r text; do
		printf "$text" >"$err"
		run write_error_is "$err" "Broken pipe"
		[ "$status" -eq 1 ] || { echo "taken: $text"; return 1; }
	done <<-'TABLE'
		maxcase: write error: Broken pipe
		maxcase: write error: Broken pipe\nmaxcase: write error: Broken pipe\n
		maxcase: write error: Broken pipe\r\n
		maxcase: write error: No space left on device\n
		\n
	TABLE
}

@test "need fails the case where a command is missing, naming its package, and never skips" {
	need bash bash
	run need maxcase-no-such-tool some-package
	[ "$status" -eq 1 ]
	[ "$output" = "maxcase-no-such-tool is missing: install the package some-package" ]
}
