#!/usr/bin/env bats
# The manual page renders cleanly and agrees with what the tests check.

load helpers
load documents

: "${MAXCASE_MANPAGE:?set MAXCASE_MANPAGE to the built maxcase.1}"

setup() {
	need man man-db
}

# render [WIDTH]: the page as a terminal WIDTH columns wide (80 unless
# told) shows it; warnings to stderr.
render() {
	MANWIDTH=${1:-80} LC_ALL=C.UTF-8 man --warnings -l "$MAXCASE_MANPAGE"
}

# section TITLE PAGE: the lines of the rendered PAGE under the heading TITLE.
section() {
	TITLE=$1 awk '$0 == ENVIRON["TITLE"] { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$2"
}

# indent PAGE: how many blanks the rendered PAGE puts before its paragraphs
# and a list entry's tag (7 or 5, as groff's versions differ); section
# headings have none and an entry's text has more.
indent() {
	awk '/^NAME$/ { getline; match($0, /^ */); print RLENGTH; exit }' <<<"$1"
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

@test "at every width from 60 to 200 columns: no warning, and the texts a user copies stay whole" {
	need perl perl-base
	# The widths are rendered a few at a time, then checked together.
	pages="$BATS_TEST_TMPDIR/pages"
	mkdir "$pages"
	jobs=$(nproc 2>/dev/null || echo 2)
	for width in $(seq 60 200); do
		render "$width" >"$pages/$width" 2>"$pages/$width.warnings" &
		((width % jobs)) || wait
	done
	wait
	for width in $(seq 60 200); do
		[ ! -s "$pages/$width.warnings" ] ||
			{ echo "$width columns: $(cat "$pages/$width.warnings")"; return 1; }
	done
	# Each text as it stands, against the same text found once line
	# breaks, hyphens at a line's end (U+2010) and runs of blanks are
	# taken out: an occurrence that was split, hyphenated or stretched
	# is only found the second way.
	cd "$pages"
	perl -CSD -0777 -ne '
		for my $text ("maxcase: write error:", "maxcase | head -n 1") {
			my $whole = () = /\Q$text\E/g;
			(my $joined = $_) =~ s/\x{2010}\n\s*//g;
			$joined =~ s/\s+/ /g;
			my $found = () = $joined =~ /\Q$text\E/g;
			$bad .= "at $ARGV columns, \"$text\": $whole whole of $found\n"
				if $whole == 0 || $whole != $found;
		}
		END { print $bad; exit($bad ? 1 : 0) }' $(seq 60 200)
}

@test "the page and the README give the digest the document tests check" {
	run -0 render
	[[ "$output" =~ \ $DOC_SHA256\ \ - ]]
	grep -qx "$DOC_SHA256" "$MAXCASE_SOURCE_DIR/README.md"
}

@test "whatis and apropos show the NAME line whole, as the page gives it" {
	need lexgrog man-db
	need mandb man-db
	need whatis man-db
	need apropos man-db
	run -0 render 200
	name=$(sed -n '/^NAME$/{n;s/^ *//;p;q}' <<<"$output")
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
	# Both cut what does not fit in 80 columns.
	for command in "whatis maxcase" "apropos sorted.numbers"; do
		run -0 env MANPATH="$BATS_TEST_TMPDIR/man" $command
		[[ "$output" =~ ^maxcase\ \(1\)\ +-\ (.*)$ ]] && [ "maxcase - ${BASH_REMATCH[1]}" = "$name" ] ||
			{ echo "$command: $output"; return 1; }
	done
}

@test "EXIT STATUS lists exactly the statuses maxcase exits with" {
	exit_statuses
	run -0 render 200
	section=$(section 'EXIT STATUS' "$output")
	tag="^ {$(indent "$output")}"
	listed=$(grep -E "$tag[0-9]+ " <<<"$section" | awk '{ printf "%s%s", sep, $1; sep = " " }')
	[ "$listed" = "$complete $failed" ] ||
		{ echo "the page lists \"$listed\"; maxcase exits $complete and $failed"; return 1; }
	[[ $(grep -E "$tag$complete " <<<"$section") =~ "whole document" ]] ||
		{ echo "status $complete is not the complete run: $section"; return 1; }
	[[ $(grep -E "$tag$failed " <<<"$section") =~ "failed" ]] ||
		{ echo "status $failed is not the failed write: $section"; return 1; }
	[[ $(words "$section") =~ SIGPIPE\ [^.]*status\ as\ $stopped\. ]] ||
		{ echo "status $stopped is not the reader's stop: $section"; return 1; }
}

@test "the page's layout of the document agrees with the document" {
	need perl perl-base
	doc="$BATS_TEST_TMPDIR/doc"
	"$MAXCASE" >"$doc"
	run -0 render 200
	page=$output
	# Each list entry as one line: its range of lines, its byte count,
	# and its text.  Numbers lose their thousands commas.
	entries=$(INDENT=$(indent "$page") perl -ne '
		if (/^ {$ENV{INDENT}}Lines? ([\d,]+)(?: to ([\d,]+))?, ([\d,]+) bytes$/) {
			($first, $last, $bytes) = ($1, $2 // $1, $3);
			tr/,//d for $first, $last, $bytes;
			$_ = <>; s/^\s+//; chomp;
			print "$first $last $bytes $_\n";
		}' <<<"$page")
	[[ $(words "$page") =~ "the same 16,777,800 bytes in 2,000,002 lines" ]]
	[ "$(wc -c <"$doc")" -eq 16777800 ] && [ "$(wc -l <"$doc")" -eq 2000002 ]
	layout_agrees "$doc" "$entries"

	# The description's figures.
	pattern='sequence of ([0-9,]+) values in which every value from ([0-9]+) to ([0-9]+) occurs twice, ([0-9,]+) queries that each span the whole sequence'
	[[ $(words "$page") =~ $pattern ]] || { echo "no \"$pattern\""; return 1; }
	said="${BASH_REMATCH[1]//,/} sorted ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} 2 $((BASH_REMATCH[3] - BASH_REMATCH[2] + 1)) ${BASH_REMATCH[4]//,/}"
	[ "$(sequence_facts "$doc")" = "$said" ] ||
		{ echo "the page says \"$said\", the document has \"$(sequence_facts "$doc")\""; return 1; }
}

@test "the page's examples print what they show" {
	run -0 render 200
	# Each paragraph of EXAMPLES that shows what a command prints: its
	# "$ " lines are run in turn, in an empty folder with maxcase on PATH,
	# and each must print the lines that follow it.
	examples="$BATS_TEST_TMPDIR/examples"
	mkdir "$examples"
	section EXAMPLES "$output" | sed 's/^ *//' |
		awk -v RS= -v ORS='\n\n' '/^\$ / && /\n[^$]/' >"$examples.shown"
	[ -s "$examples.shown" ] || { echo "no example shows what it prints: $output"; return 1; }
	path="$(dirname "$MAXCASE"):$PATH"
	shown= command=
	while IFS= read -r line; do
		if [[ "$line" == '$ '* || -z "$line" ]]; then
			if [ -n "$command" ]; then
				printed=$(cd "$examples" && PATH="$path" "$BASH" -c "$command" 2>&1 </dev/null)
				[ "$printed" = "$shown" ] ||
					{ echo "\$ $command: printed \"$printed\", the page shows \"$shown\""; return 1; }
			fi
			command=${line#\$ } shown=
		else
			shown+=${shown:+$'\n'}$line
		fi
	done <"$examples.shown"
}
