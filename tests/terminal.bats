#!/usr/bin/env bats
# Written to a terminal, the document is the same bytes, shown line by line.
# Skips where no pseudo-terminal can be opened.

load helpers

setup() {
	need script bsdutils
	script -qec true /dev/null </dev/null >/dev/null 2>&1 ||
		skip "cannot open a pseudo-terminal here"
}

@test "a terminal receives the same bytes" {
	# A pseudo-terminal in raw mode, so that line feeds reach the reader
	# as they were written; stdin and stdout of maxcase are the terminal.
	same_document script -qec "stty raw -echo && exec \"\$MAXCASE\"" /dev/null </dev/null
}

@test "a terminal gets one write per line" {
	need_strace
	# The first five lines of the document, each in a write of its own;
	# the sixth write ends the run, as all two million would take minutes.
	export LOG="$BATS_TEST_TMPDIR/strace"
	script -qec 'exec strace -o "$LOG" -e trace=write -e inject=write:signal=KILL:when=6 "$MAXCASE"' \
		/dev/null </dev/null >/dev/null || true
	# strace pads the results into a column; one space is kept.
	writes=$(sed -n '/^write(1, /{s/) *= /) = /;p}' "$LOG" | head -n 5)
	[ "$writes" = 'write(1, "1000000 1000000\n", 16) = 16
write(1, "0\n", 2) = 2
write(1, "0\n", 2) = 2
write(1, "1\n", 2) = 2
write(1, "1\n", 2) = 2' ] || { echo "$writes"; return 1; }
}
