#!/usr/bin/env bats
# The manual page renders cleanly at every width, and what it shows is
# tested the way its reader uses it, by the contract that DEVELOPMENT.md
# states under "Documents are tests": its examples are transcripts that run
# and print what they show, and its list of exit statuses is the program's.
# Its prose is left to the people who read it.

load helpers
load documents

: "${MAXCASE_MANPAGE:?set MAXCASE_MANPAGE to the built maxcase.1}"

# The page as it is written; the build puts the version in its footer.
source_page=$MAXCASE_SOURCE_DIR/man/maxcase.1.in

setup() {
	need_man
}

# render [WIDTH]: the page as a terminal WIDTH columns wide (80 unless
# told) shows it; warnings to stderr.
render() {
	MANWIDTH=${1:-80} LC_ALL=C.UTF-8 man --warnings -l "$MAXCASE_MANPAGE"
}

# page_part TITLE: the lines of the page's source under the heading TITLE.
page_part() {
	awk -v title="$1" '/^\.SH / { on = ($0 == ".SH " title || $0 == ".SH \"" title "\""); next } on' "$source_page"
}

@test "the page renders with no warning, and with the version in its footer" {
	: "${MAXCASE_VERSION:?set MAXCASE_VERSION to the version of the project}"
	run --separate-stderr -0 render
	[ -z "$stderr" ] || { echo "$stderr"; return 1; }
	for section in NAME SYNOPSIS DESCRIPTION 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
		grep -qx "$section" <<<"$output" || { echo "no section $section"; return 1; }
	done
	[[ "${lines[-1]}" =~ ^maxcase\ ${MAXCASE_VERSION//./\\.}\  ]] || { echo "footer: ${lines[-1]}"; return 1; }
}

@test "at every width from 60 to 200 columns: no warning, and the texts a user copies and the names stay whole" {
	pages="$BATS_TEST_TMPDIR/pages"
	mkdir "$pages"
	cd "$pages"
	# The widths are rendered a few at a time, then checked together.
	jobs=$(nproc 2>/dev/null || echo 2)
	for width in $(seq 60 200) 1000; do
		render "$width" >"$width" 2>"$width.warnings" &
		((width % jobs)) || wait
	done
	wait
	for width in $(seq 60 200); do
		[ ! -s "$width.warnings" ] || { echo "$width columns: $(cat "$width.warnings")"; return 1; }
	done
	# The texts that the page sets in bold or in quotes, the command's
	# name and the signals', from a rendering so wide that no paragraph
	# wraps.  Bold is a character struck twice, as groff writes it with
	# GROFF_NO_SGR; a run of bold words with single spaces between them is
	# one text.
	MAN_KEEP_FORMATTING=1 GROFF_NO_SGR=1 render 1000 |
		sed -E 's/(.)\x08\1/\x01\1/g; s/.\x08//g' | grep -oP '(?:\x01.)+(?: (?:\x01.)+)*' | tr -d '\001' >texts
	grep -qx 'EXIT STATUS' texts || { echo "no bold found where man renders the page, not even its headings"; return 1; }
	grep -oP '(?<=“)[^”]+(?=”)' 1000 >>texts || true
	sed -n '/^NAME$/{n;s/^ *//;s/ .*//;p;q}' 1000 >>texts
	grep -oE '\bSIG[A-Z]+\b' 1000 >>texts || true
	sed -i '/^$/d' texts
	sort -u -o texts texts
	grep -qx maxcase texts || { echo "the page names no command maxcase: $(cat texts)"; return 1; }
	# Each is found as often at every width as at 1000 columns: one that
	# was split at a line's end, hyphenated or stretched is not found.
	grep -oF -f texts 1000 | sort | uniq -c >wide
	for width in $(seq 60 200); do
		grep -oF -f texts "$width" | sort | uniq -c >counts
		diff wide counts >/dev/null ||
			{ echo "at $width columns, what is found whole (count, text) differs from 1000 columns:"; diff wide counts; return 1; }
	done
}

@test "EXIT STATUS lists exactly the statuses that maxcase exits with" {
	exit_statuses
	# Each entry's tag, the line after .TP (or the first word of .IP).
	tags=$(page_part 'EXIT STATUS' | awk '
		tag { print; tag = 0; next }
		/^\.TP/ { tag = 1 }
		/^\.IP / { print $2 }' | while IFS= read -r line; do roff_text "$line"; done | tr -d '"')
	[ -n "$tags" ] || { echo "EXIT STATUS lists no status ($contract)"; return 1; }
	[ "$(sort <<<"$tags")" = "$(printf '%s\n' "$complete" "$failed" | sort)" ] ||
		{ echo "EXIT STATUS lists $(echo $tags); maxcase exits $complete and $failed"; return 1; }
}

@test "each example prints what it shows" {
	# Each example, between .EX and .EE, is a transcript, run in an empty
	# folder with maxcase on PATH, as for a user who installed it; one with
	# a comment ".\" no-run: WHY" is not run.
	home="$BATS_TEST_TMPDIR/home"
	mkdir "$home"
	awk '/^\.EX/ { n++; start = NR; next } /^\.EE/ { start = 0; next } start { print n "\t" start "\t" $0 }' \
		"$source_page" >"$BATS_TEST_TMPDIR/examples"
	[ -s "$BATS_TEST_TMPDIR/examples" ] || { echo "the page has no example ($contract)"; return 1; }
	ran=0
	for n in $(cut -f1 "$BATS_TEST_TMPDIR/examples" | uniq); do
		text= line=
		while IFS=$'\t' read -r example start source; do
			[ "$example" = "$n" ] || continue
			line=$start
			if [[ $source == '.\" no-run:'* ]]; then
				text=
				break
			fi
			[[ $source == .* ]] || text+=$(roff_text "$source")$'\n'
		done <"$BATS_TEST_TMPDIR/examples"
		[ -n "$text" ] || continue
		dir="$BATS_TEST_TMPDIR/example.$n"
		mkdir "$dir"
		run_transcript "maxcase.1.in:$line" "$dir" "$text" \
			PATH="$(dirname "$MAXCASE"):$PATH" HOME="$home"
		ran=$((ran + 1))
	done
	((ran > 0)) || { echo "no example of the page is run ($contract)"; return 1; }
}

@test "whatis and apropos show the NAME line whole, as the page gives it" {
	need lexgrog man-db
	need mandb man-db
	need whatis man-db
	need apropos man-db
	name=$(page_name)
	[[ "$name" == "maxcase - "* ]] || { echo "NAME: $name"; return 1; }
	run -0 lexgrog "$MAXCASE_MANPAGE"
	[ "$output" = "$MAXCASE_MANPAGE: \"$name\"" ] || { echo "lexgrog: $output"; return 1; }
	# whatis and apropos read an index of the page, made here by mandb.
	# mandb run as root hands the index to the man user, which a root
	# that a user namespace maps from another user cannot do: where a
	# namespace of its own can be had, it runs there as nobody and keeps
	# the index as its own.
	mkdir -p "$BATS_TEST_TMPDIR/man/man1"
	cp "$MAXCASE_MANPAGE" "$BATS_TEST_TMPDIR/man/man1/maxcase.1"
	mandb=(mandb -q "$BATS_TEST_TMPDIR/man")
	! unshare --user true 2>/dev/null || mandb=(unshare --user "${mandb[@]}")
	run -0 "${mandb[@]}"
	# Both cut what does not fit in 80 columns; apropos finds the page by
	# the longest word of its description.
	word=$(tr -cs '[:alpha:]' '\n' <<<"${name#maxcase - }" | awk 'length > length(w) { w = $0 } END { print w }')
	for command in "whatis maxcase" "apropos $word"; do
		run -0 env MANPATH="$BATS_TEST_TMPDIR/man" $command
		[[ "$output" =~ ^maxcase\ \(1\)\ +-\ (.*)$ ]] && [ "maxcase - ${BASH_REMATCH[1]}" = "$name" ] ||
			{ echo "$command shows \"$output\", not the NAME line whole, as an 80-column terminal would"; return 1; }
	done
}
