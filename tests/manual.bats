#!/usr/bin/env bats
# The manual page renders cleanly and agrees with what the tests check.

load helpers
load documents

: "${MAXCASE_MANPAGE:?set MAXCASE_MANPAGE to the built maxcase.1}"

setup() {
	need_man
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

# parts TITLE PAGE: the section TITLE of the rendered PAGE, a line a part,
# its lines joined: "TAG<tab>TEXT" for an entry of a list, "<tab>TEXT" for a
# paragraph.  A paragraph stands at the page's indent (7 blanks, or 5 as
# groff 1.24 has it), as does an entry's tag; the entry's text stands
# further in, on the lines below a tag too long to leave room for it, else
# after a gap on the tag's own line.
parts() {
	TITLE=$1 perl -CSDA -Mutf8 -e '
		my @page = split /\n/, shift;
		my ($name) = grep { $page[$_] eq "NAME" } 0 .. $#page;
		my $base = length(($page[$name + 1] =~ /^( *)/)[0]);
		my $deep;
		for (grep { /^( *)\S/ && length($1) > $base } @page) {
			my $n = length((/^( *)/)[0]);
			$deep = $n if !defined $deep || $n < $deep;
		}
		my ($on, @block);
		sub part {
			return unless @block;
			my ($tag, @text) = ("", @block);
			if (defined $deep && $text[0] =~ /^ {$base}(\S+) {2,}(?=\S)/ && $+[0] == $deep) {
				$tag = $1;
				$text[0] = substr($text[0], $deep);
			} elsif (@text > 1 && $text[1] =~ /^ {$deep}\S/) {
				$tag = shift @text;
			}
			my $text = join "\n", map { s/^\s+|\s+$//gr } @text;
			$text =~ s/\x{2010}\n//g;
			$text =~ tr/\n/ /;
			print $tag =~ s/^\s+//r, "\t$text\n";
			@block = ();
		}
		for (@page) {
			if (/^\S/) { part(); $on = $_ eq $ENV{TITLE}; next }
			next unless $on;
			if (/\S/) { push @block, $_ } else { part() }
		}
		part();' "$2"
}

# quotes TEXT: each text in “quotes” in TEXT, one a line.
quotes() {
	grep -oP '(?<=“)[^”]+(?=”)' <<<"$1" || true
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
	# Each text that the page quotes, and each name in it (the command's,
	# from NAME, and the signals'), as it stands, against the same text
	# found once line breaks, hyphens at a line's end (U+2010) and runs of
	# blanks are taken out: an occurrence that was split, hyphenated or
	# stretched is only found the second way.
	QUOTED=$(quotes "$(cat "$pages/200")")
	[ -n "$QUOTED" ] || { echo "the page quotes no text"; return 1; }
	command=$(sed -n '/^NAME$/{n;s/^ *//;s/ .*//;p;q}' "$pages/200")
	[ -n "$command" ] || { echo "the page names no command"; return 1; }
	signals=$(grep -oE '\bSIG[A-Z]+\b' "$pages/200" | sort -u) || true
	QUOTED+=$'\n'$command${signals:+$'\n'$signals}
	export QUOTED
	cd "$pages"
	perl -CSD -0777 -ne '
		for my $text (split /\n/, $ENV{QUOTED}) {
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
	# Both cut what does not fit in 80 columns; apropos finds the page by
	# the longest word of its description.
	word=$(tr -cs '[:alpha:]' '\n' <<<"${name#maxcase - }" | awk 'length > length(w) { w = $0 } END { print w }')
	for command in "whatis maxcase" "apropos $word"; do
		run -0 env MANPATH="$BATS_TEST_TMPDIR/man" $command
		[[ "$output" =~ ^maxcase\ \(1\)\ +-\ (.*)$ ]] && [ "maxcase - ${BASH_REMATCH[1]}" = "$name" ] ||
			{ echo "$command: $output"; return 1; }
	done
}

@test "EXIT STATUS lists exactly the statuses maxcase exits with, and what it writes" {
	exit_statuses
	run -0 render 200
	# The statuses are the list's tags; the entry of a failed write quotes
	# what maxcase writes; the paragraphs give the status that the shell
	# sees when the reader stops early.
	section=$(parts 'EXIT STATUS' "$output")
	listed= quoted= stops=
	while IFS= read -r part; do
		tag=${part%%$'\t'*} text=${part#*$'\t'}
		if [ -n "$tag" ]; then
			listed+="$tag"$'\n'
			[ "$tag" != "$failed" ] || quoted=$(quotes "$text")
		else
			stops+="$(numbers "$text")"$'\n'
		fi
	done <<<"$section"
	statuses_agree "the page's EXIT STATUS" "$listed" "$stops" "$quoted"
}

@test "DESCRIPTION gives the document's layout, and figures that the document has" {
	doc="$BATS_TEST_TMPDIR/doc"
	"$MAXCASE" >"$doc"
	figures=$(document_figures "$doc")
	run -0 render 200
	# Each entry of the list is a block of lines, its tag giving the first
	# and the last (or the one) and their bytes; each figure of a paragraph
	# is one of the document's.
	entries=
	while IFS= read -r part; do
		tag=${part%%$'\t'*} text=${part#*$'\t'}
		said=($(numbers "$tag"))
		if [ -z "$tag" ]; then
			for figure in $(numbers "$text"); do
				named "$figure" "$figures" || { echo "DESCRIPTION gives $figure, which the document has not: $text"; return 1; }
			done
		elif [ ${#said[@]} -eq 2 ] || [ ${#said[@]} -eq 3 ]; then
			entries+="${said[0]}"$'\t'"${said[-2]}"$'\t'"${said[-1]}"$'\t'"$text"$'\n'
		else
			echo "an entry whose tag gives no lines and bytes: $tag"
			return 1
		fi
	done < <(parts DESCRIPTION "$output")
	layout_agrees "$doc" "${entries%$'\n'}"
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
