#!/usr/bin/env bats
# Standard output is block-buffered to a file or a pipe: the document leaves
# in about one write per buffer, not one per line.  (A terminal gets one
# write per line; the terminal tests check its first writes.)

load helpers

@test "a file and a pipe get one write per buffer, not one per line" {
	need_strace
	out="$BATS_TEST_TMPDIR/out" log="$BATS_TEST_TMPDIR/strace"
	touch "$out"
	# The C library sizes the buffer from the block size of the output:
	# the file system's for a file, the kernel's for a pipe.
	declare -A buffer=([file]=$(stdio_buffer "$out") [pipe]=$(: | stdio_buffer -))
	for dest in file pipe; do
		# 16,777,800 bytes take 4,097 writes with a 4 KiB buffer, 16,385
		# with a 1 KiB one and 2,049 with 8 KiB.  A run is allowed 1/40
		# more, and one that gets past that is stopped rather than traced
		# to the end.
		full=$(((16777800 + buffer[$dest] - 1) / buffer[$dest]))
		limit=$((full + full / 40))
		trace=(strace -o "$log.$dest" -e trace=write -e inject=write:signal=KILL:when=$((limit + 1)) "$MAXCASE")
		# The run must also give the whole document, exit 0 and say
		# nothing, which is told once the writes are counted.
		run=same_document
		[ "$dest" = file ] || run=same_document_piped
		said=$("$run" "${trace[@]}") && said=
		n=$(grep -c '^write(1,' "$log.$dest")
		echo "$dest: $n writes with a ${buffer[$dest]}-byte buffer, at most $limit allowed"
		[ "$n" -ge "$full" ]
		[ "$n" -le "$limit" ]
		[ -z "$said" ] || { echo "$said"; return 1; }
	done
}
