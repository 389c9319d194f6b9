#!/usr/bin/env bats
# The harness that decides every verdict: run-bats, the definition and the
# list of the groups, and the helpers that the checks are built on.  The
# fixtures in harness/ stand for groups whose outcome is known.

load helpers
load checkout
load documents

: "${MAXCASE_BATS:?set MAXCASE_BATS to the bats under test}"

fixtures=$MAXCASE_SOURCE_DIR/tests/harness
run_bats=$MAXCASE_SOURCE_DIR/tests/run-bats

@test "a pass reads as passed, a skip as skipped and a failure as failed, through run-bats and through CTest" {
	# The fixtures as a project of their own, whose groups are defined as
	# the suite's are; some run by a bats that exits 0 whatever happened.
	stand_in bats-exits-0 '"$REAL_BATS" "$@"; exit 0'
	stand_in bats-exits-1 '"$REAL_BATS" "$@"; exit 1'
	exits_0=$work/bin/bats-exits-0 exits_1=$work/bin/bats-exits-1
	bin="$work/fixtures"
	run -0 "$CMAKE_COMMAND" -S "$fixtures" -B "$bin" -DBATS="$MAXCASE_BATS" \
		-DBATS_EXITS_0="$exits_0" -DBATS_EXITS_1="$exits_1"
	run in_build "$bin" "$CTEST_COMMAND" </dev/null
	ctest=$output
	# Each group, its fixture and the bats that runs it, the status run-bats
	# exits with, and CTest's verdict.
	while read -r group fixture bats want verdict; do
		run bash "$run_bats" "${!bats}" "$fixtures/$fixture.bats" REAL_BATS="$MAXCASE_BATS" </dev/null
		[ "$status" -eq "$want" ] || { echo "$group: run-bats exits $status, not $want: $output"; return 1; }
		grep -q '^ok 1 ' <<<"$output" || { echo "$group: no TAP from bats: $output"; return 1; }
		said=$(sed -nE "s/^.*Test +#[0-9]+: $group \\.+ *(\\*\\*\\*)?([A-Za-z]+).*/\\2/p" <<<"$ctest")
		[ "$said" = "$verdict" ] || { echo "$group: CTest says \"$said\", not $verdict: $ctest"; return 1; }
	done <<-TABLE
		pass pass MAXCASE_BATS 0 Passed
		fail fail MAXCASE_BATS 1 Failed
		skip skip MAXCASE_BATS 77 Skipped
		skip-and-fail skip-and-fail MAXCASE_BATS 1 Failed
		fail-exits-0 fail exits_0 0 Failed
		skip-and-fail-exits-0 skip-and-fail exits_0 0 Failed
		skip-exits-1 skip exits_1 1 Failed
	TABLE
}

@test "a group starts from the suite's environment, whatever the caller exported" {
	file="$BATS_TEST_TMPDIR/environment"
	# What a caller may export, a setting of the suite's among them, a
	# umask that lets no one else in, and run-bats given one setting of its
	# own.
	run -0 env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LC_CTYPE=UTF-8 LANGUAGE=en_US:en \
		CLICOLOR_FORCE=1 CMAKE_BUILD_TYPE=Debug CXXFLAGS=-O0 MAXCASE=/caller CALLER_ONLY=1 \
		HOME=/home/caller TMPDIR="$BATS_TEST_TMPDIR" \
		bash -c 'umask 077 && exec bash "$@"' _ \
		"$run_bats" "$MAXCASE_BATS" "$fixtures/environment.bats" ENVIRONMENT="$file" MAXCASE=/handed </dev/null
	for want in HOME=/home/caller "TMPDIR=$BATS_TEST_TMPDIR" LANG=C.UTF-8 "ENVIRONMENT=$file" MAXCASE=/handed \
		"umask 0022"; do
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
	# ctest lists them from a copy of the file that defines them, as it
	# writes a log beside the file it reads.
	cp "$MAXCASE_BINARY_DIR/tests/CTestTestfile.cmake" "$work"
	groups=$(in_build "$work" "$CTEST_COMMAND" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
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

@test "need and need_strace fail the case where a command is missing, naming its package, and never skip" {
	need bash bash
	run need maxcase-no-such-tool some-package
	[ "$status" -eq 1 ]
	[ "$output" = "maxcase-no-such-tool is missing: install the package some-package" ]
	nostrace=$(path_without strace)
	PATH=$nostrace run need_strace
	[ "$status" -eq 1 ]
	[ "$output" = "strace is missing: install the package strace" ]
}

@test "stdio_buffer follows the C library: the block size below 8 KiB, 8 KiB above it" {
	# stat stands in, telling the block size of each row.
	stat() { echo "$size"; }
	while read -r size buffer; do
		run -0 stdio_buffer /any/file
		[ "$output" = "$buffer" ] || { echo "a block of $size: a buffer of $output, not $buffer"; return 1; }
	done <<-TABLE
		1024 1024
		4096 4096
		8192 8192
		2097152 8192
	TABLE
}

@test "markdown reads a document as a CommonMark parser does, and fails where it finds nothing" {
	doc="$BATS_TEST_TMPDIR/doc.md"
	# Setext headings, fences of backquotes and of tildes, an indented
	# block, a padded table with markup in its cells.
	cat >"$doc" <<-'MD'
		Title
		=====

		The first paragraph, with `code`
		on two lines.

		~~~sh
		false
		echo done
		~~~

		Next
		----

		Lead into two blocks:

		```
		echo one
		```

		    echo two

		|  Count   | Text        |
		|---------:|-------------|
		| **1,000**| `a` and *b* |
	MD
	# Each row: the query, its argument, and what it must give, \n for a
	# line feed and \x1f for a cell's end.
	while IFS=';' read -r query arg want; do
		run -0 markdown "$doc" $query ${arg:+"$arg"}
		[ "$output" = "$(printf "$want")" ] || { echo "$query $arg: \"$output\", not \"$want\""; return 1; }
	done <<-'TABLE'
		paragraphs;;The first paragraph, with `code` on two lines.\nLead into two blocks:
		blocks;^echo;false\necho done\necho one\necho two
		blocks;^echo t;echo two
		section;^echo one;echo one\necho two
		section;done;false\necho done
		lead;two;Lead into two blocks:
		table;Text;Count\x1fText\n1,000\x1f`a` and b
		spans;;code\na
	TABLE
	while IFS=';' read -r query arg; do
		run markdown "$doc" $query ${arg:+"$arg"}
		[ "$status" -ne 0 ] && [ -z "$(sed '/: no /d' <<<"$output")" ] || { echo "$query $arg gave: $output"; return 1; }
	done <<-'TABLE'
		blocks;^absent$
		section;^absent$
		lead;^absent$
		table;Lines
	TABLE
	# A table with no row but its heading, an empty document.
	printf '| Lines |\n|---|\n' >"$doc"
	run ! markdown "$doc" table Lines
	: >"$doc"
	run ! markdown "$doc" paragraphs
}

@test "run_block runs every block found, in turn, until the first command that fails" {
	doc="$BATS_TEST_TMPDIR/doc.md"
	printf '%s\n' '```' 'echo one' '```' '' '~~~' 'false' 'echo two' '~~~' >"$doc"
	run -1 run_block "$BATS_TEST_TMPDIR" "$doc" '^echo'
	[ "$(cat "$BATS_TEST_TMPDIR/block.log")" = one ] || { cat "$BATS_TEST_TMPDIR/block.log"; return 1; }
}

@test "figures_agree holds each figure to what it counts" {
	# A document of the same shape, small: the counts, a sequence of three
	# numbers (two values), two queries, the closing line; 22 bytes in all.
	doc="$BATS_TEST_TMPDIR/doc"
	printf '%s\n' '3 2' 0 0 1 '1 3' '1 3' '0 0' >"$doc"
	facts=$(document_facts "$doc")
	# Each row: a sentence, and whether it is true of the document.
	while IFS=';' read -r sentence verdict; do
		run figures_agree "$facts" "$sentence"
		if [ "$verdict" = true ]; then
			[ "$status" -eq 0 ] || { echo "refused: $sentence: $output"; return 1; }
		else
			[ "$status" -eq 1 ] && [ -n "$output" ] || { echo "taken: $sentence"; return 1; }
		fi
	done <<-'TABLE'
		Every run writes the same 22 bytes in 7 lines.;true
		Every run writes the same 22 bytes in 3 lines.;false
		The sequence has 3 sorted numbers in 6 bytes, then 2 queries.;true
		Every value from 0 to 1 occurs, 0 twice.;true
		Every value from 1 to 2 occurs.;false
		It has 2 values, and a header of 4 bytes.;true
		There are 3 queries.;false
		The closing line, `0 0`, is 4 bytes and the document 5 lines.;false
		The queries take 8 bytes in 2 lines. The sequence has 3 lines.;true
		The queries take 8 bytes in 3 lines.;false
		Lines are numbered from 1, the header's.;true
		A figure it has not: 77.;false
	TABLE
}

@test "statuses_agree takes the statuses that maxcase exits with, and refuses any other list" {
	complete=0 failed=1 stopped=141 failure="maxcase: write error: No space left on device"
	# Each row: the statuses listed, the figures for a reader that stops
	# early and the texts quoted for a failed write, a list's items split
	# by commas; and whether statuses_agree must take them.
	while IFS=';' read -r listed stops quoted verdict; do
		run statuses_agree "the row" "${listed//,/$'\n'}" "${stops//,/$'\n'}" "${quoted//,/$'\n'}"
		if [ "$verdict" = taken ]; then
			[ "$status" -eq 0 ] || { echo "refused: $listed; $stops; $quoted: $output"; return 1; }
		else
			[ "$status" -eq 1 ] && [ -n "$output" ] || { echo "taken: $listed; $stops; $quoted"; return 1; }
		fi
	done <<-'TABLE'
		0,1;141;maxcase: write error: ;taken
		1,0;141;maxcase: write error,sudo;taken
		0,1,2;141;maxcase: write error: ;refused
		0;141;maxcase: write error: ;refused
		0,1,1;141;maxcase: write error: ;refused
		0,1;140;maxcase: write error: ;refused
		0,1;141,13;maxcase: write error: ;refused
		0,1;;maxcase: write error: ;refused
		0,1;141;maxcase: error: ;refused
		0,1;141;;refused
	TABLE
}

@test "left_out follows dpkg's path-exclude and path-include lines, the last that matches deciding" {
	dir="$BATS_TEST_TMPDIR/dpkg"
	mkdir -p "$dir/dpkg.cfg.d"
	printf '%s\n' '# slim' 'path-exclude /usr/share/locale/*' 'path-include=/usr/share/locale/locale.alias' \
		>"$dir/dpkg.cfg.d/docker"
	printf '%s\n' 'path-exclude=/usr/share/groff/*' >"$dir/dpkg.cfg.d/excludes"
	while read -r path verdict; do
		run left_out "$path" "$dir"
		if [ "$verdict" = out ]; then
			[ "$status" -eq 0 ] && [[ $output == *"$dir/dpkg.cfg.d/"* ]] || { echo "$path: $output"; return 1; }
		else
			[ "$status" -ne 0 ] && [ -z "$output" ] || { echo "$path left out: $output"; return 1; }
		fi
	done <<-'TABLE'
		/usr/share/locale/de/LC_MESSAGES/libc.mo out
		/usr/share/groff/1.23.0/font/devutf8/DESC out
		/usr/share/locale/locale.alias in
		/usr/share/i18n/locales/de_DE in
		/usr/share/localedata in
	TABLE
}
