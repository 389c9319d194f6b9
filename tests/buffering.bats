#!/usr/bin/env bats
# Standard output is block-buffered to a file or a pipe: the document leaves
# in about one write per buffer, not one per line.  (A terminal gets one
# write per line; the terminal tests check its first writes.)

load helpers

@test "a file and a pipe get one write per buffer, not one per line" {
	need_strace
	# With a 4 KiB buffer the 16,777,800 bytes take 4,097 writes.  A run
	# that reaches write 4,201 is over the limit, and is stopped there
	# rather than traced to the end.
	trace=(strace -e trace=write -e inject=write:signal=KILL:when=4201)
	out="$BATS_TEST_TMPDIR/out" log="$BATS_TEST_TMPDIR/strace"
	"${trace[@]}" -o "$log.file" "$MAXCASE" >"$out" || true
	"${trace[@]}" -o "$log.pipe" "$MAXCASE" | sha256 >"$out.pipe" || true
	for dest in file pipe; do
		n=$(grep -c '^write(1,' "$log.$dest")
		echo "$dest: $n writes"
		[ "$n" -ge 1 ]
		[ "$n" -le 4200 ]
	done
	[ "$(sha256 "$out")" = "$DOC_SHA256" ]
	[ "$(cat "$out.pipe")" = "$DOC_SHA256" ]
}
