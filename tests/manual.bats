#!/usr/bin/env bats
# The manual page renders cleanly and agrees with what the tests check.

load helpers

: "${MAXCASE_MANPAGE:?set MAXCASE_MANPAGE to the built maxcase.1}"

# render [WIDTH]: the page as a terminal WIDTH columns wide (80 unless
# told) shows it; warnings to stderr.
render() {
	MANWIDTH=${1:-80} LC_ALL=C.UTF-8 man --warnings -l "$MAXCASE_MANPAGE"
}

@test "the page renders with no warning, and with the version in its footer" {
	: "${MAXCASE_VERSION:?set MAXCASE_VERSION to the version of the project}"
	need man man-db
	run --separate-stderr -0 render
	[ -z "$stderr" ] || { echo "$stderr"; return 1; }
	for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
		grep -qx "$section" <<<"$output" || { echo "no section $section"; return 1; }
	done
	[[ "${lines[-1]}" =~ ^maxcase\ ${MAXCASE_VERSION//./\\.}\  ]] || { echo "footer: ${lines[-1]}"; return 1; }
}

@test "at every width from 60 to 200 columns: no warning, and the texts a user copies stay whole" {
	need man man-db
	need perl perl-base
	for width in $(seq 60 200); do
		render "$width" >"$BATS_TEST_TMPDIR/page" 2>"$BATS_TEST_TMPDIR/warnings"
		[ ! -s "$BATS_TEST_TMPDIR/warnings" ] ||
			{ echo "$width columns: $(cat "$BATS_TEST_TMPDIR/warnings")"; return 1; }
		# Each text as it stands, against the same text found once line
		# breaks, hyphens at a line's end (U+2010) and runs of blanks are
		# taken out: an occurrence that was split, hyphenated or stretched
		# is only found the second way.
		perl -CSD -0777 -ne '
			for my $text ("maxcase: write error:", "maxcase | head -n 1") {
				my $whole = () = /\Q$text\E/g;
				(my $joined = $_) =~ s/\x{2010}\n\s*//g;
				$joined =~ s/\s+/ /g;
				my $found = () = $joined =~ /\Q$text\E/g;
				$bad .= "\"$text\": $whole whole of $found\n" if $whole == 0 || $whole != $found;
			}
			END { print $bad; exit($bad ? 1 : 0) }' "$BATS_TEST_TMPDIR/page" ||
			{ echo "at $width columns"; return 1; }
	done
}

@test "the page and the README give the digest the document tests check" {
	run -0 render
	[[ "$output" =~ \ $DOC_SHA256\ \ - ]]
	grep -qx "$DOC_SHA256" "$MAXCASE_SOURCE_DIR/README.md"
}
