#!/usr/bin/env bats
# Written to a terminal, the document is the same bytes, shown line by line,
# and a terminal on standard error sees nothing of a run that goes well.
# Skips where no pseudo-terminal can be opened.

load helpers

setup() {
	need_terminal
}

@test "a terminal receives the same bytes" {
	# A pseudo-terminal in raw mode, so that line feeds reach the reader
	# as they were written; stdin and stdout of maxcase are the terminal.
	same_document script -qec "stty raw -echo && exec \"\$MAXCASE\"" /dev/null </dev/null
}

@test "a terminal on standard error stays empty while the document goes to a file or a pipe" {
	# Whatever maxcase writes to the terminal, script passes on to its
	# own standard output.  Each run's status goes to a file of its own.
	export OUT="$BATS_TEST_TMPDIR/out"
	script -qec '"$MAXCASE" >"$OUT"; echo $? >"$OUT.status"
		{ "$MAXCASE"; echo $? >"$OUT.pipe.status"; } | sha256sum >"$OUT.pipe"' /dev/null \
		</dev/null >"$BATS_TEST_TMPDIR/terminal"
	[ ! -s "$BATS_TEST_TMPDIR/terminal" ] || { od -c "$BATS_TEST_TMPDIR/terminal" | head; return 1; }
	[ "$(cat "$OUT.status") $(cat "$OUT.pipe.status")" = "0 0" ]
	[ "$(sha256 "$OUT")" = "$DOC_SHA256" ]
	[ "$(cut -d' ' -f1 "$OUT.pipe")" = "$DOC_SHA256" ]
}
