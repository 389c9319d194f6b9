#!/usr/bin/env bats
# A document that did not get out in full is reported: one line on standard
# error and exit status 1.  A reader that stops early ends the run by
# SIGPIPE, and a file-size limit by SIGXFSZ, as they end any program.

load helpers

setup() {
	err="$BATS_TEST_TMPDIR/err"
}

@test "a full device" {
	run -1 "$BASH" -c '"$MAXCASE" >/dev/full 2>"$1"' _ "$err"
	write_error_is "$err" "No space left on device"
}

@test "standard output closed" {
	run -1 "$BASH" -c '"$MAXCASE" >&- 2>"$1"' _ "$err"
	write_error_is "$err" "Bad file descriptor"
}

@test "a pipe whose reader has gone, with SIGPIPE ignored" {
	run -1 "$BASH" -c '
		trap "" PIPE
		"$MAXCASE" 2>"$1" | head -c 10 >/dev/null
		exit "${PIPESTATUS[0]}"' _ "$err"
	write_error_is "$err" "Broken pipe"
}

@test "only the final flush of what is left in the buffer fails" {
	# A file size limit of 16 MiB is a whole number of buffers for any
	# power-of-two buffer size up to that, so every write of a full buffer
	# succeeds and just the last 584 bytes, written at the end, are refused.
	run -0 "$BASH" -c '
		ulimit -f 16384
		trap "" XFSZ
		"$MAXCASE" >"$1" 2>"$2"
		echo "status $?, $(stat -c %s "$1") bytes"' _ "$BATS_TEST_TMPDIR/doc" "$err"
	[ "$output" = "status 1, 16777216 bytes" ]
	write_error_is "$err" "File too large"
}

@test "a reader that stops early ends the run by SIGPIPE, without a message" {
	run -0 "$BASH" -c '
		env --default-signal=PIPE "$BASH" -c "exec \"\$MAXCASE\"" 2>"$1" | head -n 1
		echo "status ${PIPESTATUS[0]}"' _ "$err"
	[ "$output" = $'1000000 1000000\nstatus 141' ]
	[ ! -s "$err" ]
}

@test "a file-size limit ends the run by SIGXFSZ, the output cut short at the limit, without a message" {
	# 100 KiB, as a judge or a test runner may set it; no core file.  The
	# kernel writes up to the limit and then sends the signal, whatever
	# the size of the buffer.
	out="$BATS_TEST_TMPDIR/out"
	run -0 "$BASH" -c '
		ulimit -c 0 -f 100
		exec 2>/dev/null # where the shell tells of the signal
		env --default-signal=XFSZ "$BASH" -c "exec \"\$MAXCASE\"" >"$1" 2>"$2"
		echo "status $?"' _ "$out" "$err"
	[ "$output" = "status 153" ]
	[ ! -s "$err" ]
	cmp "$out" <(reference_document | head -c 102400)
}
