#!/usr/bin/env bats
# The harness that decides every verdict: run-bats and the rule that
# groups.cmake gives a group, the list of the groups, and the helpers that
# the checks rest on, each shown failing where it should.  The fixtures in
# harness/ stand for groups whose outcome is known.  This group is run by
# bats directly, not through run-bats and that rule, so that its own verdict
# does not rest on what it tests.

load helpers
load checkout
load documents

: "${MAXCASE_BATS:?set MAXCASE_BATS to the bats under test}"

tests=$MAXCASE_SOURCE_DIR/tests

# The fixture groups: each group, its fixture and the bats that runs it, the
# status run-bats exits with, and CTest's verdict.
fixture_groups='pass pass MAXCASE_BATS 0 Passed
fail fail MAXCASE_BATS 1 Failed
skip skip MAXCASE_BATS 77 Skipped
skip-and-fail skip-and-fail MAXCASE_BATS 1 Failed
fail-exits-0 fail exits_0 0 Failed
skip-and-fail-exits-0 skip-and-fail exits_0 0 Failed
skip-exits-1 skip exits_1 1 Failed'

# verdict CTEST GROUP: what the output CTEST of ctest says of the group
# GROUP: Passed, Failed, Skipped.
verdict() {
	sed -nE "s/^.*Test +#[0-9]+: $2 \\.+ *(\\*\\*\\*)?([A-Za-z]+).*/\\2/p" <<<"$1"
}

# led LEAD TEXT: the rest of each line of TEXT that starts with LEAD, a line
# each; LEAD is text as it stands, a path in it too, not a pattern.
led() {
	local line
	while IFS= read -r line; do
		[ "${line:0:${#1}}" != "$1" ] || printf '%s\n' "${line:${#1}}"
	done <<<"$2"
}

# bats_started TEXT: TEXT, what a group printed, has a line of bats' TAP.
bats_started() {
	grep -qE '^(1\.\.|ok |not ok )' <<<"$1"
}

# verdicts: the fixtures of harness/ as a project of their own, whose groups
# are defined by the suite's groups.cmake and run by its run-bats, some by a
# bats that exits 0, or 1, whatever its cases did.  Each group must read as
# fixture_groups says, run through run-bats and through CTest: prints each
# that does not.
verdicts() {
	local bin ctest group fixture bats want verdict status said bad=
	stand_in bats-exits-0 '"$REAL_BATS" "$@"; exit 0'
	stand_in bats-exits-1 '"$REAL_BATS" "$@"; exit 1'
	local exits_0=$work/bin/bats-exits-0 exits_1=$work/bin/bats-exits-1
	bin=$(mktemp -d "$work/fixtures.XXXXXX")
	"$CMAKE_COMMAND" -S "$tests/harness" -B "$bin" -DBATS="$MAXCASE_BATS" \
		-DBATS_EXITS_0="$exits_0" -DBATS_EXITS_1="$exits_1" >"$bin.log" 2>&1 || { cat "$bin.log"; return 1; }
	# The groups all at once, through CTest and through run-bats.
	in_build "$bin" "$CTEST_COMMAND" -j 8 </dev/null >"$bin/ctest" 2>&1 &
	while read -r group fixture bats want verdict; do
		bash "$tests/run-bats" "${!bats}" "$tests/harness/$fixture.bats" REAL_BATS="$MAXCASE_BATS" \
			</dev/null >"$bin/$group.out" 2>&1 && echo 0 >"$bin/$group.status" || echo $? >"$bin/$group.status" &
	done <<<"$fixture_groups"
	wait
	ctest=$(cat "$bin/ctest")
	while read -r group fixture bats want verdict; do
		status=$(cat "$bin/$group.status")
		[ "$status" -eq "$want" ] || bad+="$group: run-bats exits $status, not $want"$'\n'
		grep -q '^ok 1 ' "$bin/$group.out" || bad+="$group: no TAP from bats: $(cat "$bin/$group.out")"$'\n'
		said=$(verdict "$ctest" "$group")
		[ "$said" = "$verdict" ] || bad+="$group: CTest says \"$said\", not $verdict"$'\n'
	done <<<"$fixture_groups"
	[ -z "$bad" ] || { printf '%s' "$bad"; echo "$ctest"; return 1; }
}

@test "a pass reads as passed, a skip as skipped and a failure as failed, through run-bats and through CTest" {
	verdicts
}

@test "a group whose programs are not built fails at once, naming what is missing and the command that builds it" {
	need ninja ninja-build
	bad=
	# Each row: the generator, the configuration that ctest is asked for,
	# and what the command to build must say for it.
	while IFS='|' read -r generator config option; do
		bin=$(mktemp -d "$work/not built.XXXXXX")
		"$CMAKE_COMMAND" -S "$tests/harness" -B "$bin" -G "$generator" -DBATS="$MAXCASE_BATS" >"$bin.log" 2>&1 ||
			{ bad+="$generator: $(cat "$bin.log")"$'\n'; continue; }
		run in_build "$bin" "$CTEST_COMMAND" -R '^unbuilt$' ${config:+-C "$config"} --output-on-failure </dev/null
		said=$(verdict "$output" unbuilt)
		[ "$said" = Failed ] || bad+="$generator: CTest says \"$said\": $output"$'\n'
		! bats_started "$output" || bad+="$generator: bats ran: $output"$'\n'
		# The line, and the command in it, as the shell reads it.
		line=$(led "$bin/unbuilt is missing: build it with " "$output")
		[ -n "$line" ] || { bad+="$generator: no line names $bin/unbuilt: $output"$'\n'; continue; }
		eval "command=($line)"
		want=(cmake --build "$bin" $option)
		[ "$(printf '%s\x1f' "${command[@]}")" = "$(printf '%s\x1f' "${want[@]}")" ] ||
			bad+="$generator: the command is $line, not $(printf '%q ' "${want[@]}")"$'\n'
	done <<-TABLE
		$MAXCASE_GENERATOR||
		Ninja Multi-Config|Debug|--config Debug
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "the suite configured but not built fails each group at once, naming the binaries that it needs" {
	checkout "$work/src"
	bin=$work/src/build
	"$CMAKE_COMMAND" -S "$work/src" -B "$bin" -DBATS="$MAXCASE_BATS" >"$bin.log" 2>&1 || { cat "$bin.log"; return 1; }
	# Every group but this one, which runs this case.
	groups=$(in_build "$bin" "$CTEST_COMMAND" -N -E '^harness$' | sed -n 's/^ *Test *#[0-9]*: //p')
	[ -n "$groups" ] || { echo "no groups"; return 1; }
	run in_build "$bin" "$CTEST_COMMAND" -E '^harness$' --output-on-failure </dev/null
	told=$(led "$bin/maxcase, $bin/tests/maxcase-host are missing: build them with " "$output" | wc -l)
	[ "$told" -eq "$(wc -l <<<"$groups")" ] ||
		{ echo "$told of the $(wc -l <<<"$groups") groups name both binaries: $output"; return 1; }
	! bats_started "$output" || { echo "bats ran: $output"; return 1; }
}

@test "where bats fails with no case failing, run-bats names TMPDIR, with its room or saying that it does not exist" {
	stand_in bats-exits-1 '"$REAL_BATS" "$@"; exit 1'
	declare -A bats_of=([exits-1]=$work/bin/bats-exits-1 [real]=$MAXCASE_BATS)
	declare -A tmp_of=([there]=$BATS_TEST_TMPDIR [none]=$BATS_TEST_TMPDIR/none)
	# Each row: the bats (one that exits 1 after a skip, or the real one),
	# the TMPDIR, and what run-bats must say of it after naming it, as an
	# extended regular expression.
	bad=
	while IFS='|' read -r bats tmp room; do
		row="$bats bats, TMPDIR $tmp"
		bats=${bats_of[$bats]} tmp=${tmp_of[$tmp]}
		run env TMPDIR="$tmp" REAL_BATS="$MAXCASE_BATS" \
			bash "$tests/run-bats" "$bats" "$tests/harness/skip.bats" </dev/null
		[ "$status" -eq 1 ] || bad+="$row: status $status: $output"$'\n'
		lead="# bats exited 1 with no case failing; it keeps its files in TMPDIR ($tmp)"
		[[ $(led "$lead" "${lines[-1]}") =~ ^$room$ ]] || bad+="$row: not \"$lead$room\": $output"$'\n'
		[[ $output != *df:* ]] || bad+="$row: df's complaint: $output"$'\n'
	done <<-'TABLE'
		exits-1|there|, which has [0-9]+ KiB free
		real|none|, which does not exist
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "a group file that bash cannot parse: run-bats prints bash's own line for it, naming the file and the line, first" {
	file="$BATS_TEST_TMPDIR/unparsable.bats"
	printf '%s\n' "load $(printf %q "$tests/helpers")" '' '@test "never runs" {' '	if true; then' '}' >"$file"
	run bash "$tests/run-bats" "$MAXCASE_BATS" "$file" MAXCASE="$MAXCASE" </dev/null
	[ "$status" -ne 0 ] || { echo "status 0: $output"; return 1; }
	[[ ${lines[0]} == "$file: line 5: syntax error"* ]] || { echo "not first: $file: line 5: syntax error ...: $output"; return 1; }
}

@test "a group starts from the suite's environment, whatever the caller exported" {
	file="$BATS_TEST_TMPDIR/environment"
	# What a caller may export, a setting of the suite's among them, a
	# umask that lets no one else in, and run-bats given one setting of its
	# own.
	run -0 env LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LC_CTYPE=UTF-8 LANGUAGE=en_US:en \
		CLICOLOR_FORCE=1 CMAKE_BUILD_TYPE=Debug CXXFLAGS=-O0 MAXCASE=/caller CALLER_ONLY=1 MAXCASE_REWRITE=1 \
		HOME=/home/caller TMPDIR="$BATS_TEST_TMPDIR" \
		bash -c 'umask 077 && exec bash "$@"' _ \
		"$tests/run-bats" "$MAXCASE_BATS" "$tests/harness/environment.bats" ENVIRONMENT="$file" MAXCASE=/handed </dev/null
	# The setting with which the documents group rewrites transcripts, the
	# caller's to give, reaches it.
	for want in HOME=/home/caller "TMPDIR=$BATS_TEST_TMPDIR" LANG=C.UTF-8 "ENVIRONMENT=$file" MAXCASE=/handed \
		MAXCASE_REWRITE=1 "umask 0022"; do
		grep -qxF "$want" "$file" || { echo "not $want:"; cat "$file"; return 1; }
	done
	# bats puts a folder of its own first on PATH.
	[[ "$(sed -n 's/^PATH=//p' "$file")" == *"$PATH" ]] || { echo "PATH:"; cat "$file"; return 1; }
	for name in LC_ALL LC_CTYPE LANGUAGE CLICOLOR_FORCE CMAKE_BUILD_TYPE CXXFLAGS CALLER_ONLY; do
		! grep -q "^$name=" "$file" || { echo "$name reached the case:"; cat "$file"; return 1; }
	done
}

@test "every test file is a group, and every group a test file" {
	files=$(cd "$tests" && for file in *.bats; do echo "${file%.bats}"; done | sort)
	# ctest lists them from a copy of the file that defines them, as it
	# writes a log beside the file it reads.
	cp "$MAXCASE_BINARY_DIR/tests/CTestTestfile.cmake" "$work"
	groups=$(in_build "$work" "$CTEST_COMMAND" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort)
	[ "$files" = "$groups" ] ||
		{ echo "test files (<) and groups (>): a file is a group once tests/CMakeLists.txt lists it"; diff <(echo "$files") <(echo "$groups"); return 1; }
}

@test "each helper that a verdict rests on fails where it should, and passes where it should" {
	err="$BATS_TEST_TMPDIR/err" md="$BATS_TEST_TMPDIR/doc.md"
	# The document, and three ways of getting it wrong: a status other
	# than 0, a word on standard error, a byte short.
	failing() { reference_document; return 1; }
	noisy() { reference_document; echo "maxcase: a note" >&2; }
	short() { reference_document | head -c -1; }
	mkdir -p "$BATS_TEST_TMPDIR/dpkg/dpkg.cfg.d"
	echo 'path-exclude=/nonexistent/excluded/*' >"$BATS_TEST_TMPDIR/dpkg/dpkg.cfg.d/excludes"
	dpkg_config=$BATS_TEST_TMPDIR/dpkg
	nostrace=$(path_without strace)
	noman=$(path_without man)
	noscript=$(path_without script)
	printf '%s\n' '# No suite' '' '```sh' 'true' '```' >"$BATS_TEST_TMPDIR/nosuite.md"
	# A built file that names a folder by its path, one that names it by its
	# real path, reached here through a link, and one that names neither.
	mkdir "$BATS_TEST_TMPDIR/real"
	ln -s real "$BATS_TEST_TMPDIR/link"
	built=$BATS_TEST_TMPDIR/built
	printf 'x\0%s/src\0' "$BATS_TEST_TMPDIR/real" >"$built.path"
	printf 'x\0%s/src\0' "$(realpath "$BATS_TEST_TMPDIR/real")" >"$built.real"
	printf 'x\0src/main.cpp\0.\0' >"$built.neither"
	# A skip, here, says so and fails with status 3, to tell it from both.
	skip() { echo "skip: $*"; return 3; }
	# A small document of the same shape: the counts, a sequence of three
	# numbers, two queries, the closing line; 22 bytes in all.
	small="$BATS_TEST_TMPDIR/small"
	printf '%s\n' '3 2' 0 0 1 '1 3' '1 3' '0 0' >"$small"
	layout='Lines|Count|Text|Bytes|
1|1|the header `3 2`|4|
2 to 4|3|so 0, 0, …, 1|6|
5 to 6|2|`1 3`|8|
7|1|`0 0`|4|
all|7||22|'
	# A table of facts, and a document whose table of facts is a list.
	facts='Fact|Value|
Version|1.0.0|
Kernel|3.2 or later|
Packages|`a`, `c` and `b`|'
	printf '%s\n' '# Facts' '' '- Version: 1.0.0' >"$md"
	# A tree of two documents and a folder: the first links to its own
	# headings (a repeated one, one with markup and punctuation), to the
	# other's, to the folder and to another site; link TARGET writes one
	# more link, to TARGET, at the end of a copy of it, and checks that.
	tree="$BATS_TEST_TMPDIR/tree"
	mkdir -p "$tree/docs/sub"
	printf '%s\n' '# Notes' '' '## Set-up' '' '## Set-up' '' '## `code` & Things!' '' \
		'See [one](#set-up), [two](#set-up-1), [three](#code--things),' \
		'[there](other.md#the-end), [sub](sub/) and <https://example.org/#none>.' >"$tree/docs/doc.md"
	printf '%s\n' '# The end' >"$tree/docs/other.md"
	link() {
		{ cat "$tree/docs/doc.md"; printf '\n- [more](%s)\n' "$1"; } >"$tree/docs/more.md"
		links_lead "$tree/docs/more.md" "$tree"
	}
	# rows TABLE FROM TO: the rows of TABLE, with the text FROM made TO, as
	# table gives them.
	rows() {
		local rows=${1//"$2"/"$3"}
		printf '%s\n' "${rows//|/$'\x1f'}"
	}
	# Each row: the status that the command must give, and the command.
	bad=
	while IFS='|' read -r want command; do
		run eval "$command"
		[ "$status" -eq "$want" ] || bad+="status $status, not $want: $command"$'\n'"$(indent "$output")"$'\n'
	done <<-'TABLE'
		0|same_document reference_document
		1|same_document failing
		1|same_document noisy
		1|same_document short
		0|same_document_piped reference_document
		1|same_document_piped failing
		1|same_document_piped noisy
		1|same_document_piped short
		0|printf 'maxcase: write error: Broken pipe\n' >"$err"; write_error_is "$err" "Broken pipe"
		1|printf 'maxcase: write error: Broken pipe' >"$err"; write_error_is "$err" "Broken pipe"
		1|printf 'maxcase: write error: Broken pipe\nmaxcase: write error: Broken pipe\n' >"$err"; write_error_is "$err" "Broken pipe"
		1|printf 'maxcase: write error: Broken pipe\r\n' >"$err"; write_error_is "$err" "Broken pipe"
		1|printf 'maxcase: write error: No space left on device\n' >"$err"; write_error_is "$err" "Broken pipe"
		1|printf '\n' >"$err"; write_error_is "$err" "Broken pipe"
		0|need bash bash
		1|need maxcase-no-such-tool some-package
		1|PATH=$nostrace need_strace
		1|PATH=$noman need_man
		1|PATH=$noscript need_terminal
		0|need_file "$md" some-package
		1|need_file /nonexistent/missing some-package
		3|need_file /nonexistent/excluded/file some-package
		0|lines_match $'a\nb\n' $'a\nb'
		1|lines_match $'a\nb\n' $'a\nc\n'
		1|lines_match $'a\n' $'a\nb\n'
		0|lines_match $'a\n...\nd\n' $'a\nb\nc\nd\n'
		0|lines_match $'a\n...\nd\n' $'a\nd\n'
		0|lines_match $'...\nc\n...\n' $'a\nb\nc\nd\n'
		1|lines_match $'a\n...\nd\n' $'a\nb\nc\n'
		1|lines_match $'a\n...\nd\n' $'a\nbd\n'
		1|lines_match $'...\nx\n...\n' $'a\nb\n'
		0|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'$ cd / && pwd\n/\n$ pwd\n/\n$ false; echo $?\n1\n$ echo "$HOME/x"\n~/x\n' HOME="$BATS_TEST_TMPDIR/home"
		0|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'$ printf \'%s\\n\' one \\\n> two\none\ntwo\n'
		1|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'$ echo one\ntwo\n'
		1|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'$ echo one; echo two >&2\none\n'
		1|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'output before a command\n$ true\n'
		1|run_transcript t.md:1 "$BATS_TEST_TMPDIR" $'$ exit 3\n$ true\n'
		0|run_sh t.md:1 "$BATS_TEST_TMPDIR" $'true\necho done' "$err"
		1|run_sh t.md:1 "$BATS_TEST_TMPDIR" $'false\necho done' "$err"
		0|block_kind sh; block_kind console; block_kind text; block_kind 'sh stand-in'; block_kind 'console stand-in'; block_kind 'sh suite'; block_kind 'sh no-run: the reader brings it'
		1|block_kind ''
		1|block_kind bash
		1|block_kind 'sh standin'
		1|block_kind 'sh no-run'
		1|table "$md" Fact
		0|[ "$(anchors "$tree/docs/doc.md")" = $'notes\nset-up\nset-up-1\ncode--things' ]
		0|links_lead "$tree/docs/doc.md" "$tree"
		0|link doc.md#notes
		1|link '#set-up-2'
		1|link '#Notes'
		1|link missing.md
		1|link other.md#notes
		1|link ../../outside
		0|link ../docs/sub
		0|[[ $(link '#gone') == *"more.md:12: the link #gone leads to no heading"*'"Documents are tests"'* ]]
		1|suite_blocks "$BATS_TEST_TMPDIR/nosuite.md"
		0|[ "$(numbers $'lines 1,000,000 to 1 000 001, 2\u202f000\u202f002: 16777800')" = $'1000000\n1000001\n2000002\n16777800' ]
		0|[ "$(code_spans 'the line `0 0`, and `1 3`')" = $'0 0\n1 3' ]
		0|[ "$(roff_text '.B \%maxcase:\ write\ error: \fBx\fR \-n \(aqa\(aq')" = "maxcase: write error: x -n 'a'" ]
		0|layout_agrees "$small" "$(rows "$layout" x x)"
		1|layout_agrees "$small" "$(rows "$layout" "|3|so" "|2|so")"
		1|layout_agrees "$small" "$(rows "$layout" "1|6|" "1|7|")"
		1|layout_agrees "$small" "$(rows "$layout" '`1 3`' '`1 2`')"
		1|layout_agrees "$small" "$(rows "$layout" "so 0, 0," "so 0, 1,")"
		1|layout_agrees "$small" "$(rows "$layout" "…, 1" "…, 0")"
		1|layout_agrees "$small" "$(rows "$layout" '|`0 0`' '|0 0')"
		1|layout_agrees "$small" "$(rows "$layout" "all|7" "all|6")"
		1|layout_agrees "$small" "$(rows "$layout" "5 to 6" "4 to 6")"
		1|layout_agrees "$small" "$(rows "$layout" '5 to 6|2|' '4 to 6|3|')"
		1|layout_agrees "$small" "$(rows "$layout" $'5 to 6|2|`1 3`|8|\n' '')"
		0|facts_agree here "$(rows "$facts" x x)" Version=1.0.0 Kernel=3.2 'Packages=a b c'
		1|facts_agree here "$(rows "$facts" x x)" Version=1.0.1 Kernel=3.2 'Packages=a b c'
		1|facts_agree here "$(rows "$facts" x x)" Version=1.0.0 Kernel=3.2 'Packages=a b d'
		1|facts_agree here "$(rows "$facts" x x)" Version=1.0.0 Kernel=3.2
		1|facts_agree here "$(rows "$facts" x x)" Version=1.0.0 Kernel=3.2 'Packages=a b c' Other=1
		0|[[ "$(facts_agree here "$(rows "$facts" 'b`|' $'b`|\nSize|x|')" Version=1.0.0 Kernel=3.2 'Packages=a b c')" == *'"Size" to the code; those it knows are: "Version", "Kernel", "Packages", held in tests/harness.bats, in the case "'"$BATS_TEST_DESCRIPTION"'" ('* ]]
		1|[[ "$(message $'at /x/gcc\n  multilib-test/c++: install g++-i686' '/x/gcc multilib-test')" == *multilib* ]]
		0|[[ "$(message $'at /x/gcc\n  multilib-test/c++: install g++-multilib' '/x/gcc multilib-test')" == *multilib* ]]
		0|[[ "$(message $'at /x/R&D\n  (1)/c++ failed' '/x/R&D (1)')" == "at …/c++ failed " ]]
		1|names_no_folder "$built.path" "$BATS_TEST_TMPDIR/real"
		1|names_no_folder "$built.real" "$BATS_TEST_TMPDIR/link"
		0|names_no_folder "$built.neither" "$BATS_TEST_TMPDIR/real"
		3|work=/x/release=1.0/case need_mappable
		0|work=/x/release-1.0/case need_mappable
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "statuses_agree takes the ways that maxcase ends, and refuses any other list" {
	complete=0 failed=1 signals=$'SIGPIPE 141\nSIGXFSZ 153' failure="maxcase: write error: No space left on device"
	# Each row: the statuses listed, the signals named with the status
	# that the shell sees and the texts quoted for a failed write, a list's
	# items split by commas; and whether statuses_agree must take them.
	bad=
	while IFS=';' read -r listed signalled quoted verdict; do
		run statuses_agree "the row" "${listed//,/$'\n'}" "${signalled//,/$'\n'}" "${quoted//,/$'\n'}"
		if [ "$verdict" = taken ]; then
			[ "$status" -eq 0 ] || bad+="refused: $listed; $signalled; $quoted: $output"$'\n'
		else
			[ "$status" -eq 1 ] && [ -n "$output" ] || bad+="taken: $listed; $signalled; $quoted"$'\n'
		fi
	done <<-'TABLE'
		0,1;SIGPIPE 141,SIGXFSZ 153;maxcase: write error: ;taken
		1,0;SIGXFSZ 153,SIGPIPE 141;maxcase: write error,sudo;taken
		0,1,2;SIGPIPE 141,SIGXFSZ 153;maxcase: write error: ;refused
		0;SIGPIPE 141,SIGXFSZ 153;maxcase: write error: ;refused
		0,1,1;SIGPIPE 141,SIGXFSZ 153;maxcase: write error: ;refused
		0,1;SIGPIPE 141;maxcase: write error: ;refused
		0,1;SIGPIPE 141,SIGXFSZ 152;maxcase: write error: ;refused
		0,1;SIGPIPE 141,SIGXFSZ 153,SIGSEGV 139;maxcase: write error: ;refused
		0,1;SIGPIPE 141,SIGXFSZ 153 141;maxcase: write error: ;refused
		0,1;SIGPIPE 141, 153;maxcase: write error: ;refused
		0,1;;maxcase: write error: ;refused
		0,1;SIGPIPE 141,SIGXFSZ 153;maxcase: error: ;refused
		0,1;SIGPIPE 141,SIGXFSZ 153;;refused
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

@test "markdown finds every code block and table as CommonMark does, wherever it stands" {
	doc="$BATS_TEST_TMPDIR/doc.md"
	# A setext heading, a list item's fenced block, tildes, an indented
	# block, a bare fence, an info string with words after the tag, a
	# padded table with markup in its cells.
	cat >"$doc" <<-'MD'
		Title
		=====

		1. Build:

		   ```sh stand-in
		   echo "a" && echo <b>
		   ```

		## Next

		~~~console
		$ echo one
		one
		~~~

		    indented

		```
		bare
		```

		|  Count   | Text        |
		|---------:|-------------|
		| **1,000**| `a` and *b* |
	MD
	# Each block's line, section, heading, info string and text.
	want=$(printf '%s\0' 6 1 Title 'sh stand-in' $'echo "a" && echo <b>\n' 12 2 Next console $'$ echo one\none\n' \
		17 2 Next '' $'indented\n' 19 2 Next '' $'bare\n' | od -An -c)
	got=$(markdown "$doc" blocks | od -An -c)
	[ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got"); return 1; }
	run -0 markdown "$doc" tables
	[ "$output" = $'1\x1f23\x1fCount\x1fText\x1f\n1\x1f25\x1f1,000\x1f`a` and b\x1f' ] || { echo "$output" | od -c; return 1; }
}

@test "run_document runs each section in a fresh copy, each block in a fresh shell, and names the contract where a block breaks it" {
	docs="$work/docs"
	mkdir -p "$docs/clean" "$docs/built"
	touch "$docs/clean/clean" "$docs/built/built"
	stand_ins "$docs"
	doc="$BATS_TEST_TMPDIR/doc.md"
	# The first section starts from the clean tree; one section's files
	# and one block's cd reach no other; a transcript's commands share
	# one shell; stand-ins only where a block is marked; blocks marked
	# suite or no-run, and text, are not run.
	cat >"$doc" <<-'MD'
		# First

		```sh
		test -e clean && touch made && cd /
		```

		```console
		$ test -e made && cd tests && basename "$PWD"
		tests
		$ basename "$PWD"
		tests
		```

		# Second

		```sh
		test -e built && test ! -e made
		sudo true && sudo apt-get -y install bats
		```

		```sh suite
		exit 1
		```

		```text
		not run
		```

		```sh no-run: it stands for the reader's own
		exit 1
		```
	MD
	mkdir "$docs/clean/tests" "$docs/built/tests"
	# A block that fails says why: here sudo is refused, naming the mark.
	# The note that each section runs in a fresh copy is not given where
	# the failure names its own cause.
	fresh='Each section runs in a fresh copy of the tree, with a home folder of its own'
	run -1 run_document "$doc" doc clean
	[[ $output == *"doc.md:16 (in \"Second\"): failed"* && $output == *"sudo: a block that needs root"*'"Documents are tests"'* ]] ||
		{ echo "$output"; return 1; }
	[[ $output != *"$fresh"* ]] || { echo "the note on fresh copies, where sudo was refused: $output"; return 1; }
	# Marked stand-in, the same block runs, and the stand-ins note it.
	sed -i 's/^```sh$/```sh stand-in/' "$doc"
	rm -rf "${docs:?}"/doc.*
	run run_document "$doc" doc clean
	[ "$status" -eq 0 ] || { echo "$output"; return 1; }
	[ "$(cat "$docs/doc.2/log/apt")" = "0 install bats" ] || { cat "$docs"/doc.*/log/apt; return 1; }
	# A block with no tag; a transcript of three commands, of which the
	# first and the last print other than it shows, each told; and, in a
	# section of its own, a command that reads a file that is not there,
	# the one failure after which the note on fresh copies is given.
	printf '%s\n' '# Third' '' '```' 'true' '```' '' '```console' '$ echo one' 'two' '$ echo three' 'three' \
		'$ echo four' 'five' '```' '' '# Fourth' '' '```console' '$ cat made' '```' >"$doc"
	rm -rf "${docs:?}"/doc.*
	run -1 run_document "$doc" doc
	[[ $output == *'doc.md:3: a block with no tag'*'"Documents are tests" in DEVELOPMENT.md'* ]] || { echo "$output"; return 1; }
	[[ $output == *'doc.md:7 (in "Third"): $ echo one'*'doc.md:7 (in "Third"): $ echo four'* ]] ||
		{ echo "not both commands told: $output"; return 1; }
	[[ $output != *'$ echo three'* ]] || { echo "a command that printed what it shows is told: $output"; return 1; }
	third=${output%%'doc.md:18 (in "Fourth")'*}
	[[ $third != *"$fresh"* && ${output#"$third"} == *'No such file or directory'*"$fresh"*'"Documents are tests"'* ]] ||
		{ echo "the note on fresh copies is not where a file is not there, and only there: $output"; return 1; }
}

@test "with MAXCASE_REWRITE, run_document writes what each command printed in place of what a transcript shows, where it differs, and the document then passes" {
	docs="$work/docs"
	mkdir -p "$docs/clean" "$docs/built"
	stand_ins "$docs"
	doc="$work/doc.md"
	# A section of two blocks, the second indented in a list item, which
	# reads what the first made; commands that print what they show, with
	# "..." and "~", and ones that print something else, among them a home
	# folder and an empty line.
	cat >"$doc" <<-'MD'
		# One

		```console
		$ echo made >made; echo wrong
		right
		$ printf 'a\nb\nc\n'
		a
		...
		c
		$ echo "$HOME/x"
		~/x
		```

		1. A step:

		   ```console
		   $ cat made; echo "$HOME"
		   not made
		   $ printf 'x\n\ny\n' \
		   >   && true
		   x
		   y
		   ```

		# Two

		```console
		$ echo fine
		fine
		```
	MD
	# What it must read then, worked out by hand.
	cat >"$work/want.md" <<-'MD'
		# One

		```console
		$ echo made >made; echo wrong
		wrong
		$ printf 'a\nb\nc\n'
		a
		...
		c
		$ echo "$HOME/x"
		~/x
		```

		1. A step:

		   ```console
		   $ cat made; echo "$HOME"
		   made
		   ~
		   $ printf 'x\n\ny\n' \
		   >   && true
		   x

		   y
		   ```

		# Two

		```console
		$ echo fine
		fine
		```
	MD
	chmod 604 "$doc"
	MAXCASE_REWRITE=1 run run_document "$doc" doc
	[ "$status" -eq 0 ] || { echo "$output"; return 1; }
	diff "$work/want.md" "$doc" || { echo "the rewritten document (>) is not the one wanted (<)"; return 1; }
	[ "$(stat -c %a "$doc")" = 604 ] || { echo "the document's mode is now $(stat -c %a "$doc")"; return 1; }
	[ "$(cat "$docs/doc.rewritten")" = $'doc.md:3 (in "One"): $ echo made >made; echo wrong\ndoc.md:16 (in "One"): $ cat made; echo "$HOME"\ndoc.md:16 (in "One"): $ printf \'x\\n\\ny\\n\' \\\n  && true' ] ||
		{ echo "noted as rewritten:"; cat "$docs/doc.rewritten"; return 1; }
	rm -rf "${docs:?}"/doc.*
	run run_document "$doc" doc
	[ "$status" -eq 0 ] || { echo "the rewritten document fails: $output"; return 1; }

	# Where a block fails before its commands run, or some of them, nothing
	# is written: a block with no tag, a transcript that starts with no
	# command, one whose shell ends before its last command.  Nor where what
	# a command printed would read as another command.
	printf '%s\n' '# Three' '' '```' '$ echo one' 'two' '```' '' '```console' 'before' '$ echo one' 'two' '```' \
		'' '# Four' '' '```console' '$ echo one' 'two' '$ exit 3' '$ echo never' 'shown' '```' \
		'' '# Five' '' '```console' "\$ echo '\$ two'" 'two' '```' >"$doc"
	cp "$doc" "$work/was.md"
	rm -rf "${docs:?}"/doc.*
	MAXCASE_REWRITE=1 run run_document "$doc" doc
	[ "$status" -eq 1 ] || { echo "status $status: $output"; return 1; }
	[[ $output == *"\$ echo '\$ two': not rewritten"* ]] || { echo "not said: $output"; return 1; }
	cmp "$work/was.md" "$doc" || { diff "$work/was.md" "$doc"; return 1; }
	[ ! -e "$docs/doc.rewritten" ] || { cat "$docs/doc.rewritten"; return 1; }
}

@test "the stand-ins take what the real commands take, and refuse what they refuse" {
	mkdir -p "$work/stand" "$work/log" "$work/prefix"
	stand_ins "$work/stand"
	export STAND_IN_LOG="$work/log" STAND_IN_ROOT="$work/root" REAL_BATS="$MAXCASE_BATS"
	path="$work/stand/stand-ins:$PATH"
	# Each row: the status, and the command as a document gives it.
	bad=
	while IFS='|' read -r want command; do
		run env PATH="$path" "$BASH" -c "$command"
		[ "$status" -eq "$want" ] || bad+="status $status, not $want: $command: $output"$'\n'
	done <<-'TABLE'
		0|sudo apt-get install -y --no-install-recommends make
		0|sudo apt-get -y --no-install-recommends install make
		0|sudo apt -qy install make
		1|sudo apt-get install make
		100|apt-get -y install make
		0|sudo -E apt-get update
		0|npm install --prefix "$STAND_IN_LOG/../prefix" bats@1.13.0
		0|cd "$STAND_IN_LOG/../prefix" && npm i bats
		1|npm install --prefix "$STAND_IN_LOG/../prefix" batz
		0|sudo sh -c 'echo "$DESTDIR/usr/local/bin"'
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
	[ "$(packages "$work/log/apt" | paste -sd ' ')" = "make make make" ] || { cat "$work/log/apt"; return 1; }
	[ -x "$work/prefix/node_modules/bats/bin/bats" ]
	run -0 env PATH="$path" sudo sh -c 'echo "$DESTDIR/usr/local/bin"'
	[ "$output" = /usr/local/bin ] || { echo "sudo showed: $output"; return 1; }
}

@test "left_out follows dpkg's path-exclude and path-include lines, the last that matches deciding" {
	dir="$BATS_TEST_TMPDIR/dpkg"
	mkdir -p "$dir/dpkg.cfg.d"
	printf '%s\n' '# slim' 'path-exclude /usr/share/locale/*' 'path-include=/usr/share/locale/locale.alias' \
		>"$dir/dpkg.cfg.d/docker"
	printf '%s\n' 'path-exclude=/usr/share/groff/*' >"$dir/dpkg.cfg.d/excludes"
	bad=
	while read -r path verdict; do
		run left_out "$path" "$dir"
		if [ "$verdict" = out ]; then
			[ "$status" -eq 0 ] && [[ $output == *"$dir/dpkg.cfg.d/"* ]] || bad+="$path not left out: $output"$'\n'
		else
			[ "$status" -ne 0 ] && [ -z "$output" ] || bad+="$path left out: $output"$'\n'
		fi
	done <<-'TABLE'
		/usr/share/locale/de/LC_MESSAGES/libc.mo out
		/usr/share/groff/1.23.0/font/devutf8/DESC out
		/usr/share/locale/locale.alias in
		/usr/share/i18n/locales/de_DE in
		/usr/share/localedata in
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
