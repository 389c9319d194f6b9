#!/usr/bin/env bats
# Failures that only one system call sees, made to happen on purpose: strace
# makes the chosen call fail and lets every other call through.

load helpers

# inject CALL WHEN ERRNO: run maxcase with the WHEN-th CALL failing with
# ERRNO, or every CALL for WHEN 0.  The document goes to the file $out;
# $status and $output are the run's status and standard error.
inject() {
	local when=:when=$2
	[ "$2" != 0 ] || when=
	out="$BATS_TEST_TMPDIR/out"
	run "$BASH" -c 'strace -o /dev/null -e trace="$1" -e inject="$1:error=$2$3" "$MAXCASE" >"$4"' \
		_ "$1" "$3" "$when" "$out"
}

@test "one write failing, with the writes before and after it going through" {
	need_strace
	# The first write, and one in the middle of the sequence block.
	while read -r when errno reason; do
		inject write "$when" "$errno"
		[ "$status" -eq 1 ] || { echo "write $when: status $status"; return 1; }
		[ "$output" = "maxcase: write error: $reason" ] ||
			{ echo "write $when: standard error: $output"; return 1; }
		[ "$(wc -c <"$out")" -lt 16777800 ] ||
			{ echo "write $when: the whole document got out"; return 1; }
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
	[ "$output" = "maxcase: write error: Input/output error" ]
	[ "$(sha256 "$out")" = "$DOC_SHA256" ]
}
