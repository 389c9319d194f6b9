#!/usr/bin/env bats
# Written to a terminal, the document is the same bytes.  Skips where no
# pseudo-terminal can be opened.

load helpers

@test "a terminal receives the same bytes" {
	need script util-linux
	script -qec true /dev/null </dev/null >/dev/null 2>&1 ||
		skip "cannot open a pseudo-terminal here"

	# A pseudo-terminal in raw mode, so that line feeds reach the reader
	# as they were written; stdin and stdout of maxcase are the terminal.
	same_document script -qec "stty raw -echo && exec \"\$MAXCASE\"" /dev/null </dev/null
}
