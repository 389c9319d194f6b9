#!/usr/bin/env bats
# Nothing the program is given changes the document: not its arguments, its
# standard input, its environment, nor where its output goes.

load helpers

@test "arguments of any number and kind are ignored, options that seem to name a file too" {
	# Each row is the argument list of one run, in shell words.  It runs in
	# a folder of its own, which must still be empty afterwards.
	empty="$BATS_TEST_TMPDIR/empty"
	mkdir "$empty"
	while read -r row; do
		eval "args=($row)"
		(cd "$empty" && same_document "$MAXCASE" "${args[@]}") </dev/null ||
			{ echo "arguments: $row"; return 1; }
		[ -z "$(ls -A "$empty")" ] || { echo "arguments $row left: $(ls -A "$empty")"; return 1; }
	done <<-'TABLE'
		--help
		--version -h -n 5 -- -
		-o out.txt
		-oout.txt --output=out.txt
		--output out.txt -f out.txt -O out.txt -w out.txt
		-- out.txt
		out.txt '>' out.txt
		"" " " $'two\nlines' $'\xff\xfe' '%d%n%s'
		/nonexistent/file
		$(seq 1 20000)
	TABLE
}

@test "standard input closed, empty or full of data is not read" {
	same_document "$MAXCASE" <&-
	same_document "$MAXCASE" </dev/null
	# Standard input shares its offset with the shell's: had maxcase read
	# any of it, cat would find less than all of it left.
	yes 42 | head -c 100000 >"$BATS_TEST_TMPDIR/in"
	{
		same_document "$MAXCASE" || return
		cat >"$BATS_TEST_TMPDIR/left"
	} <"$BATS_TEST_TMPDIR/in"
	cmp "$BATS_TEST_TMPDIR/in" "$BATS_TEST_TMPDIR/left"
}

@test "standard input that never ends and never sends anything is not waited for" {
	# A FIFO opened for reading and writing: a read from it waits for
	# ever, as no data comes and, with the writing end held open, no end
	# of file either.
	mkfifo "$BATS_TEST_TMPDIR/fifo"
	same_document timeout 30 "$MAXCASE" <>"$BATS_TEST_TMPDIR/fifo"
}

@test "an empty environment changes nothing" {
	# Locales that change how numbers are written are the locale group's.
	same_document "$BASH" -c 'exec -c "$0"' "$MAXCASE"
}

@test "a file and a pipe receive the same bytes" {
	same_document "$MAXCASE"
	same_document_piped "$MAXCASE"
}
