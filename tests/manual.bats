#!/usr/bin/env bats
# The manual page renders cleanly and agrees with what the tests check.

load helpers

: "${MAXCASE_MANPAGE:?set MAXCASE_MANPAGE to the built maxcase.1}"

# render: the page as a terminal 80 columns wide shows it; warnings to stderr.
render() {
	MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$MAXCASE_MANPAGE"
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

@test "the page and the README give the digest the document tests check" {
	run -0 render
	[[ "$output" =~ \ $DOC_SHA256\ \ - ]]
	grep -qx "$DOC_SHA256" "$MAXCASE_SOURCE_DIR/README.md"
}
