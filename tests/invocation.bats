#!/usr/bin/env bats
# Nothing the program is given changes the document: not its arguments, its
# standard input, its environment, nor where its output goes.

load helpers

@test "arguments of any number and kind are ignored" {
	same_document "$MAXCASE" --help
	same_document "$MAXCASE" --version -h -n 5 -- -
	same_document "$MAXCASE" "" " " $'two\nlines' $'\xff\xfe' '%d%n%s'
	same_document "$MAXCASE" /nonexistent/file
	# shellcheck disable=SC2046
	same_document "$MAXCASE" $(seq 1 20000)
}

@test "standard input closed, empty or full of data is not read" {
	same_document "$MAXCASE" <&-
	same_document "$MAXCASE" </dev/null
	yes 42 | head -c 100000 >"$BATS_TEST_TMPDIR/in"
	same_document "$MAXCASE" <"$BATS_TEST_TMPDIR/in"
}

@test "standard input that never ends and never sends anything is not waited for" {
	# A FIFO opened for reading and writing: a read from it waits for
	# ever, as no data comes and, with the writing end held open, no end
	# of file either.
	mkfifo "$BATS_TEST_TMPDIR/fifo"
	same_document timeout 30 "$MAXCASE" <>"$BATS_TEST_TMPDIR/fifo"
}

@test "locale settings and an empty environment change nothing" {
	same_document env LC_ALL=de_DE.UTF-8 "$MAXCASE"
	same_document env LANG=fr_FR.UTF-8 LC_NUMERIC=de_CH.UTF-8 LC_CTYPE=ar_EG.UTF-8 "$MAXCASE"
	same_document env LC_ALL=C.UTF-8 LOCPATH=/nonexistent "$MAXCASE"
	same_document env -i "$MAXCASE"
}

@test "a file and a pipe receive the same bytes" {
	same_document "$MAXCASE"

	[ "$("$MAXCASE" | sha256)" = "$DOC_SHA256" ]
}
