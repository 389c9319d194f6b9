#!/usr/bin/env bats
# A locale that writes numbers and messages its own way changes nothing: the
# digits stay ASCII, with no thousands separators, and a failure is reported
# in the same words as under C.  The locale is compiled for the test, as a
# fresh system has none but C.UTF-8; where it cannot be, every case skips.

load helpers

# Without localedef, a tool the tests need, every case fails in setup;
# without locale sources, or where localedef fails, every case skips.
setup_file() {
	export LOCALES="$BATS_FILE_TMPDIR/locales" NO_LOCALE=
	command -v localedef >/dev/null || return 0
	if [ ! -e /usr/share/i18n/locales/de_DE ]; then
		NO_LOCALE="no locale sources to compile de_DE.UTF-8 from: install the package locales"
	elif ! { mkdir "$LOCALES" && localedef -i de_DE -f UTF-8 "$LOCALES/de_DE.UTF-8"; } >&2; then
		NO_LOCALE="localedef cannot compile de_DE.UTF-8 here"
	fi
}

setup() {
	need localedef libc-bin
	[ -z "$NO_LOCALE" ] || skip "$NO_LOCALE"
}

@test "a locale that groups thousands changes no digit" {
	# The locale is in effect and groups: 1000 is 1.000 there.
	grouped=$(LOCPATH="$LOCALES" LC_ALL=de_DE.UTF-8 /usr/bin/printf "%'d" 1000)
	[ "$grouped" = 1.000 ] || { echo "the compiled locale writes 1000 as $grouped"; return 1; }

	for setting in LC_ALL LANG LC_NUMERIC; do
		same_document env LOCPATH="$LOCALES" "$setting=de_DE.UTF-8" "$MAXCASE" ||
			{ echo "with $setting"; return 1; }
	done
}

@test "a locale with messages of its own changes no message" {
	# The C library has its reasons in German there, as cat shows, where
	# its translations are installed.
	said=$(LOCPATH="$LOCALES" LC_ALL=de_DE.UTF-8 cat /nonexistent 2>&1 || true)
	[[ "$said" != *"No such file or directory" ]] || {
		echo "the C library's German translations, in /usr/share/locale/de/LC_MESSAGES/libc.mo, are missing:"
		echo "they come with the package libc-l10n, unless dpkg is told to leave out /usr/share/locale"
		echo "(a path-exclude in /etc/dpkg/dpkg.cfg.d, as slim images have)"
		return 1
	}

	err="$BATS_TEST_TMPDIR/err"
	for setting in LC_ALL LANG LC_MESSAGES; do
		run -1 "$BASH" -c 'env LOCPATH="$1" "$2=de_DE.UTF-8" "$MAXCASE" >/dev/full 2>"$3"' \
			_ "$LOCALES" "$setting" "$err"
		write_error_is "$err" "No space left on device" || { echo "with $setting"; return 1; }
	done
}
