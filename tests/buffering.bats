#!/usr/bin/env bats
# Standard output is block-buffered to a file or a pipe: the document leaves
# in about one write per buffer, not one per line.  (A terminal gets one
# write per line; that is not counted here, as tracing two million writes
# takes minutes.)

load helpers

@test "a file and a pipe get one write per buffer, not one per line" {
	need_strace
	log="$BATS_TEST_TMPDIR/strace"
	# With a 4 KiB buffer the 16,777,800 bytes take 4,097 writes.
	strace -o "$log.file" -e trace=write "$MAXCASE" >"$BATS_TEST_TMPDIR/out"
	[ "$(sha256 "$BATS_TEST_TMPDIR/out")" = "$DOC_SHA256" ]
	[ "$(strace -o "$log.pipe" -e trace=write "$MAXCASE" | sha256)" = "$DOC_SHA256" ]
	for dest in file pipe; do
		n=$(grep -c '^write(1,' "$log.$dest")
		echo "$dest: $n writes"
		[ "$n" -ge 1 ] && [ "$n" -le 4200 ]
	done
}
