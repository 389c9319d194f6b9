#!/usr/bin/env bats
# A locale that writes numbers its own way changes nothing: the digits stay
# ASCII, with no thousands separators.  The locale is compiled for the test,
# as a fresh system has none but C.UTF-8; where it cannot be, the case skips.

load helpers

@test "a locale that groups thousands changes nothing" {
	need localedef libc-bin
	[ -e /usr/share/i18n/locales/de_DE ] ||
		skip "no locale sources to compile de_DE.UTF-8 from: install the package locales"
	locales="$BATS_TEST_TMPDIR/locales"
	mkdir "$locales"
	localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" ||
		skip "localedef cannot compile de_DE.UTF-8 here"
	# The locale is in effect and groups: 1000 is 1.000 there.
	grouped=$(LOCPATH="$locales" LC_ALL=de_DE.UTF-8 /usr/bin/printf "%'d" 1000)
	[ "$grouped" = 1.000 ] || { echo "the compiled locale writes 1000 as $grouped"; return 1; }

	same_document env LOCPATH="$locales" LC_ALL=de_DE.UTF-8 "$MAXCASE"
	same_document env LOCPATH="$locales" LANG=de_DE.UTF-8 "$MAXCASE"
}
