#!/usr/bin/env bats
# A locale that writes numbers and messages its own way changes nothing: the
# digits stay ASCII, with no thousands separators, and a failure is reported
# in the same words as under C.  The locale is compiled for the test, as a
# fresh system has none but C.UTF-8; where it cannot be, every case skips.

load helpers

# The locale's sources, which the package locales installs.
sources=/usr/share/i18n/locales/de_DE

# Compiled once for the file.  Without localedef or the sources, tools the
# tests need, every case fails in setup; where localedef cannot compile them
# (a file system that takes no locale, say), every case skips, saying why.
setup_file() {
	export LOCALES="$BATS_FILE_TMPDIR/locales" NO_LOCALE=
	command -v localedef >/dev/null && [ -e "$sources" ] || return 0
	local said
	said=$(mkdir "$LOCALES" && localedef -i de_DE -f UTF-8 "$LOCALES/de_DE.UTF-8" 2>&1) ||
		NO_LOCALE="localedef cannot compile de_DE.UTF-8 here: $(words "$said")"
}

setup() {
	need localedef libc-bin
	need_file "$sources" locales
	[ -z "$NO_LOCALE" ] || skip "$NO_LOCALE"
}

@test "a locale that groups thousands changes no digit" {
	# The locale is in effect and groups: 1000 is 1.000 there.
	grouped=$(LOCPATH="$LOCALES" LC_ALL=de_DE.UTF-8 /usr/bin/printf "%'d" 1000)
	[ "$grouped" = 1.000 ] || { echo "the compiled locale writes 1000 as $grouped"; return 1; }

	for setting in LC_ALL LANG LC_NUMERIC; do
		same_document env LOCPATH="$LOCALES" "$setting=de_DE.UTF-8" "${as_is[@]}" "$MAXCASE" ||
			{ echo "with $setting"; return 1; }
	done
}

@test "a locale with messages of its own changes no message" {
	# The C library has its reasons in German there, as cat shows, where
	# its translations are installed.
	said=$(LOCPATH="$LOCALES" LC_ALL=de_DE.UTF-8 cat /nonexistent 2>&1 || true)
	if [[ "$said" == *"No such file or directory" ]]; then
		need_file /usr/share/locale/de/LC_MESSAGES/libc.mo libc-l10n
		echo "the C library's German translations are installed, and cat still said: $said"
		return 1
	fi

	err="$BATS_TEST_TMPDIR/err"
	for setting in LC_ALL LANG LC_MESSAGES; do
		run -1 "$BASH" -c 'env LOCPATH="$1" "$2=de_DE.UTF-8" "$BASH" -c "exec \"\$MAXCASE\"" >/dev/full 2>"$3"' \
			_ "$LOCALES" "$setting" "$err"
		write_error_is "$err" "No space left on device" || { echo "with $setting"; return 1; }
	done
}
