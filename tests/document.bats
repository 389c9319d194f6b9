#!/usr/bin/env bats
# The document itself, checked line by line against its layout.

load helpers

setup_file() {
	# A run that fails is one case's failure: the others still check
	# what it wrote.
	export DOC="$BATS_FILE_TMPDIR/doc"
	local status=0
	"$MAXCASE" >"$DOC" 2>"$BATS_FILE_TMPDIR/err" || status=$?
	echo "$status" >"$BATS_FILE_TMPDIR/status"
}

@test "a complete run exits 0 and says nothing" {
	status=$(cat "$BATS_FILE_TMPDIR/status")
	[ "$status" = 0 ] || { echo "exit status $status"; return 1; }
	[ ! -s "$BATS_FILE_TMPDIR/err" ]
}

@test "16,777,800 bytes in 2,000,002 lines, no carriage return" {
	[ "$(wc -c <"$DOC")" -eq 16777800 ]
	[ "$(wc -l <"$DOC")" -eq 2000002 ]
	[ "$(tr -cd '\r' <"$DOC" | wc -c)" -eq 0 ]
}

@test "every line holds what its line number calls for" {
	# Line 1 the header, lines 2 to 1,000,001 the values 0, 0, 1, 1, ...,
	# 499999, 499999, then 1,000,000 query lines and the closing line.
	run -0 awk '
		NR == 1 { want = "1000000 1000000" }
		NR >= 2 && NR <= 1000001 { want = sprintf("%d", int((NR - 2) / 2)) }
		NR >= 1000002 && NR <= 2000001 { want = "1 1000000" }
		NR == 2000002 { want = "0 0" }
		NR > 2000002 { want = "(no line)" }
		$0 != want { printf "line %d: got \"%s\", want \"%s\"\n", NR, $0, want; if (++bad == 5) exit 1 }
		END {
			if (bad) exit 1
			if (NR != 2000002) { printf "%d lines, want 2000002\n", NR; exit 1 }
		}
	' "$DOC"
}

@test "the bytes match the published SHA-256" {
	[ "$(sha256 "$DOC")" = "$DOC_SHA256" ]
}
