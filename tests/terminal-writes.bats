#!/usr/bin/env bats
# A terminal is written to line by line.  Skips where no pseudo-terminal can
# be opened, or where strace may not trace.

load helpers

setup() {
	need_terminal
	need_strace
}

@test "a terminal gets one write per line" {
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
