#!/usr/bin/env bats
# Failures that only one system call sees, made to happen on purpose: strace
# makes the chosen call fail and lets every other call through.

load helpers

# inject CALL WHEN ERRNO: run maxcase with the WHEN-th CALL failing with
# ERRNO, or every CALL for WHEN 0.  The document goes to the file $out and
# standard error to the file $err; $status is the run's status.
inject() {
	local when=:when=$2
	[ "$2" != 0 ] || when=
	out="$BATS_TEST_TMPDIR/out" err="$BATS_TEST_TMPDIR/err"
	run "$BASH" -c 'strace -o /dev/null -e trace="$1" -e inject="$1:error=$2$3" "$MAXCASE" >"$4" 2>"$5"' \
		_ "$1" "$3" "$when" "$out" "$err" </dev/null
}

@test "one write failing: every line before and after its buffer still gets out" {
	need_strace
	# The first write, and one in the middle of the sequence block.
	while read -r when errno reason; do
		inject write "$when" "$errno"
		[ "$status" -eq 1 ] || { echo "write $when: status $status"; return 1; }
		write_error_is "$err" "$reason" || { echo "write $when"; return 1; }
		size=$(stat -c %s "$out")
		[ "$size" -lt 16777800 ] ||
			{ echo "write $when: the whole document got out"; return 1; }
		# Each write hands over one full buffer, whose size the C library
		# takes from the file's block size.  The failed one is lost, with
		# at most the rest of the line that was going in when it failed
		# (16 bytes at the longest); everything else is the document's.
		buffer=$(stdio_buffer "$out")
		before=$(((when - 1) * buffer)) lost=$((16777800 - size))
		((lost <= buffer + 16)) ||
			{ echo "write $when: $lost bytes lost, with a $buffer-byte buffer"; return 1; }
		cmp -n "$before" <(reference_document) "$out" ||
			{ echo "write $when: the $before bytes before the failed buffer differ"; return 1; }
		cmp <(reference_document | tail -c "$((size - before))") <(tail -c "+$((before + 1))" "$out") ||
			{ echo "write $when: what follows the failed buffer is not the end of the document"; return 1; }
	done <<-TABLE
		1 ENOSPC No space left on device
		100 EIO Input/output error
	TABLE
}

@test "the close of standard output failing on its own" {
	need_strace
	# Every byte was written, but the system still reports a failure at
	# the close, as a network file system may when it stores the data.
	inject close 0 EIO
	[ "$status" -eq 1 ]
	write_error_is "$err" "Input/output error"
	[ "$(sha256 "$out")" = "$DOC_SHA256" ]
}
