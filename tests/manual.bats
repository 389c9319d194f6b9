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

# render_marked [WIDTH]: as render, with each run of bold text in the
# page's body (bold words with single blanks between them) between U+E000
# and U+E001, which take no column: bold, as quotes do, marks a text that
# the page gives as it stands.  groff writes bold as a character struck
# twice (c BS c), or from 1.23 on as SGR escapes.
render_marked() {
	MAN_KEEP_FORMATTING=1 render "$@" | perl -CSD -pe '
		s/\e\[1m(.*?)\e\[(?:22|0)?m/$1 =~ s{(\S)}{$1\x08$1}gr/ge;
		s/\e\[[0-9;]*m//g;
		s/(.)\x08\1/\x{E002}$1/g;
		s/.\x08//g;
		s/((?:\x{E002}.)+(?: (?:\x{E002}.)+)*)/\x{E000}$1\x{E001}/g;
		tr/\x{E002}//d;
		tr/\x{E000}\x{E001}//d if /^\S/;'
}

# as_quotes TEXT: TEXT from render_marked, each marked run in “quotes”
# unless it stands in them already.
as_quotes() {
	perl -CSDA -Mutf8 -pe 's/“\x{E000}([^\x{E001}]*)\x{E001}”/“$1”/g; tr/\x{E000}\x{E001}/“”/' <<<"$1"
}

# section TITLE PAGE: the lines of the rendered PAGE under the heading TITLE.
section() {
	TITLE=$1 awk '$0 == ENVIRON["TITLE"] { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$2"
}

# parts TITLE PAGE: the section TITLE of the PAGE from render_marked, a line
# a part, its lines joined, with bold text in quotes: "TAG<tab>TEXT" for an
# entry of a list, "<tab>TEXT" for a paragraph.  A paragraph stands at the page's indent (7 blanks, or 5 as
# groff 1.24 has it), as does an entry's tag; the entry's text stands
# further in, on the lines below a tag too long to leave room for it, else
# after a gap on the tag's own line.
parts() {
	as_quotes "$(TITLE=$1 perl -CSDA -Mutf8 -e '
		# The columns are those of the page with the marks taken out.
		my @marked = split /\n/, shift;
		my @page = map { tr/\x{E000}\x{E001}//dr } @marked;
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
			my ($tag, @plain, @text) = ("");
			@plain = @page[@block];
			@text = @marked[@block];
			if (defined $deep && $plain[0] =~ /^ {$base}(\S+) {2,}(?=\S)/ && $+[0] == $deep) {
				$tag = $1;
				$text[0] =~ s/^\s*\x{E000}?\Q$tag\E\x{E001}?\s+//;
			} elsif (@plain > 1 && $plain[1] =~ /^ {$deep}\S/) {
				$tag = $plain[0];
				shift @text;
			}
			my $text = join "\n", map { s/^\s+|\s+$//gr } @text;
			$text =~ s/\x{2010}(\x{E001}?)\n(\x{E000}?)/$1$2/g;
			$text =~ tr/\n/ /;
			print $tag =~ s/^\s+//r, "\t$text\n";
			@block = ();
		}
		for my $i (0 .. $#page) {
			if ($page[$i] =~ /^\S/) { part(); $on = $page[$i] eq $ENV{TITLE}; next }
			next unless $on;
			if ($page[$i] =~ /\S/) { push @block, $i } else { part() }
		}
		part();' "$2")"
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
	# Each text that the page quotes (or sets in bold), and each name in
	# it (the command's, from NAME, and the signals'), is found as often at
	# every width as on a page so wide that no paragraph wraps: an
	# occurrence that was split, hyphenated or stretched is not found.
	QUOTED=$(quotes "$(as_quotes "$(render_marked 200)")")
	[ -n "$QUOTED" ] || { echo "the page quotes no text"; return 1; }
	command=$(sed -n '/^NAME$/{n;s/^ *//;s/ .*//;p;q}' "$pages/200")
	[ -n "$command" ] || { echo "the page names no command"; return 1; }
	signals=$(grep -oE '\bSIG[A-Z]+\b' "$pages/200" | sort -u) || true
	QUOTED+=$'\n'$command${signals:+$'\n'$signals}
	export QUOTED
	cd "$pages"
	render 1000 >wide
	perl -CSD -0777 -ne '
		my @texts = split /\n/, $ENV{QUOTED};
		if ($ARGV eq "wide") {
			for my $text (@texts) {
				$want{$text} = () = /\Q$text\E/g;
				$bad .= "\"$text\" is not on the page\n" unless $want{$text};
			}
			next;
		}
		for my $text (@texts) {
			my $whole = () = /\Q$text\E/g;
			$bad .= "at $ARGV columns, \"$text\": $whole whole of $want{$text}\n"
				if $whole != $want{$text};
		}
		END { print $bad; exit($bad ? 1 : 0) }' wide $(seq 60 200)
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
	run -0 render_marked 200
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
	# The document as its definition gives it, which the document group
	# holds maxcase to.
	doc="$BATS_TEST_TMPDIR/doc"
	reference_document "$doc"
	facts=$(document_facts "$doc")
	run -0 render_marked 200
	# Each entry of the list is a block of lines, its tag giving the first
	# and the last (or the one) and their bytes; each figure of a paragraph
	# is one of the document's, held to what it counts.
	entries=
	while IFS= read -r part; do
		tag=${part%%$'\t'*} text=${part#*$'\t'}
		said=($(numbers "$tag"))
		if [ -z "$tag" ]; then
			figures_agree "$facts" "$text" || { echo "in DESCRIPTION: $text"; return 1; }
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
