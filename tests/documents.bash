# Shared by the test files that check what README.md, DEVELOPMENT.md and the
# manual page say.  A command is found in its code block and run as written;
# a figure is read where it has one reading (a table's cell, a list entry's
# tag, a number in a paragraph, in any usual notation), never through the
# sentence around it, so that a document can be reworded, reflowed or laid
# out another way as long as what it says stays true.

# code_block FILE PATTERN: the fenced code block of the Markdown FILE that
# has a line matching the extended regular expression PATTERN, whole.  Fails
# unless exactly one block has such a line.
code_block() {
	PATTERN=$2 awk '
		/^```/ {
			if (code && hit) { found++; printf "%s", text }
			code = !code; text = ""; hit = 0
			next
		}
		code { text = text $0 "\n"; if ($0 ~ ENVIRON["PATTERN"]) hit = 1 }
		END { exit found == 1 ? 0 : 1 }' "$1" ||
		{ echo "$1: not one code block with a line matching $2" >&2; return 1; }
}

# run_block DIR FILE PATTERN [NAME=VALUE...]: the code block of FILE found
# by PATTERN, run as written by run_script.
run_block() {
	local dir=$1 block
	block=$(code_block "$2" "$3") || return
	shift 3
	run_script "$dir" "$block" "$@"
}

# run_script DIR SCRIPT [NAME=VALUE...]: SCRIPT run by bash in the folder DIR,
# with the settings NAME=VALUE and no standard input; it stops at the first
# command that fails, as the user would.  Its output goes to $block_log.
run_script() {
	local dir=$1 script=$2
	shift 2
	block_log="$BATS_TEST_TMPDIR/block.log"
	(cd "$dir" && env "$@" "$BASH" -ec "$script" >"$block_log" 2>&1) </dev/null ||
		{ echo "in $dir, failed: $script"; cat "$block_log"; return 1; }
}

# paragraphs FILE: each paragraph of prose in the Markdown FILE, a list item
# included, as one line; not headings, tables or code blocks.
paragraphs() {
	awk '
		function end() { if (text != "") print text; text = "" }
		/^```/ { end(); code = !code; next }
		code { next }
		/^(#|[|])/ || /^[ \t]*$/ { end(); next }
		/^[-*] / { end() }
		{ sub(/^([-*] +| +)/, ""); text = text (text == "" ? "" : " ") $0 }
		END { end() }' "$1"
}

# paragraph_before FILE PATTERN: the paragraph of the Markdown FILE that
# leads into the code block found by PATTERN, as one line.
paragraph_before() {
	code_block "$1" "$2" >/dev/null || return
	PATTERN=$2 awk '
		/^```/ {
			if (code && hit) { print intro; exit }
			if (!code) intro = text != "" ? text : done
			code = !code; hit = 0; text = done = ""
			next
		}
		code { if ($0 ~ ENVIRON["PATTERN"]) hit = 1; next }
		/^[ \t]*$/ { if (text != "") done = text; text = ""; next }
		{ text = text (text == "" ? "" : " ") $0 }' "$1"
}

# markdown_table FILE HEADING: the table of the Markdown FILE that has a
# column headed HEADING, a line a row, the heading row first, each cell
# trimmed, whatever its padding, and followed by "|".
markdown_table() {
	HEADING=$2 awk '
		/^[|]/ {
			n = split($0, cell, "|"); row = ""
			for (i = 2; i < n; i++) {
				gsub(/^[ \t]+|[ \t]+$/, "", cell[i])
				row = row cell[i] "|"
				if (cell[i] == ENVIRON["HEADING"]) found = 1
			}
			if (row !~ /^[-:|]+$/) rows = rows row "\n"
			next
		}
		{ if (found) exit; rows = "" }
		END { if (!found) exit 1; printf "%s", rows }' "$1" ||
		{ echo "$1: no table with a column headed $2" >&2; return 1; }
}

# statuses_agree WHERE LISTED STOPS QUOTED: what WHERE, a document, says of
# the exit statuses that exit_statuses found.  LISTED, the statuses that it
# lists, one a line, are those of a complete run and of a failed write;
# STOPS, the figures that it gives for a reader that stops early, are that
# one status; and one of QUOTED, the texts that it quotes for a failed
# write, one a line, starts what maxcase writes.
statuses_agree() {
	local where=$1 text
	[ "$(sed '/^$/d' <<<"$2" | sort)" = "$(printf '%s\n' "$complete" "$failed" | sort)" ] ||
		{ echo "$where lists $2; maxcase exits $complete and $failed"; return 1; }
	[ "$(sed '/^$/d' <<<"$3")" = "$stopped" ] ||
		{ echo "$where gives \"$3\" for a reader that stops early; the shell sees $stopped"; return 1; }
	while IFS= read -r text; do
		[ -n "$text" ] && [[ $failure == "$text"* ]] && return
	done <<<"$4"
	echo "maxcase writes \"$failure\"; for status $failed, $where quotes: $4"
	return 1
}

# code_spans TEXT: each `code` span of the Markdown TEXT, one a line.
code_spans() {
	grep -o '`[^`]*`' <<<"$1" | tr -d '`'
}

# The figures in a text: 1,000,000, 1 000 000 and 1000000 are one figure.
# A number in a word (32-bit, x86, SHA-256) or in a version (3.2) is not a
# figure; nor is one in `code` or in “quotes”, which hold texts.
export NUMBER='\d{1,3}(?:,\d{3})+|\d{1,3}(?:[ \x{a0}\x{202f}\x{2009}]\d{3})+|\d+'

# numbers TEXT: each figure in TEXT, one a line, without its separators.
numbers() {
	perl -CSDA -Mutf8 -ne 's/`[^`]*`|“[^”]*”//g;
		while (/(?<![\w.,-])($ENV{NUMBER})(?![\w-]|[.,]\d)/g) { (my $n = $1) =~ s/\D//g; print "$n\n" }' <<<"$1"
}

# versions TEXT: each version number in TEXT (3.2, 1.7.0), one a line.
versions() {
	grep -oP '(?<![\w.])\d+(\.\d+)+(?!\w|\.\d)' <<<"$1"
}

# named FIGURE TEXT: FIGURE is among those that TEXT gives.
named() {
	grep -qx "$1" <<<"$2"
}

# document_figures DOC: the figures of the document DOC, one a line: how
# many lines and bytes it has, how many numbers and how many of each line
# of text, the lowest and highest number, how many values and how many
# times each occurs, and the numbers on its lines of text.
document_figures() {
	awk '
		{ bytes += length($0) + 1 }
		/^[0-9]+$/ {
			if (!count++) low = high = $1
			else if ($1 != last) { times[run]; run = 0; values++ }
			if ($1 < low) low = $1
			if ($1 > high) high = $1
			run++; last = $1
			next
		}
		{ kind[$0]++; for (i = 1; i <= NF; i++) figure[$i] }
		END {
			if (count) { times[run]; values++ }
			figure[NR]; figure[bytes]; figure[count]; figure[values]; figure[low]; figure[high]
			for (t in times) figure[t]
			for (k in kind) figure[kind[k]]
			for (f in figure) print f
		}' "$1" | sort -n
}

# layout_agrees DOC ENTRIES: the document DOC has the layout that ENTRIES
# give, one entry a line, "FIRST<tab>LAST<tab>BYTES<tab>TEXT" for lines FIRST
# to LAST of BYTES bytes in all, line feeds included:
# - the entries cover its lines, in order;
# - where the lines of an entry are all the same, its TEXT quotes that line;
# - where they are not, TEXT gives a value of some of them, and every value
#   it gives is right: a formula in n for line n, "(n − 2) / 2", always
#   rounded down; "lines A and B hold V"; or a list that starts and ends
#   as the entry's lines do, "0, 0, 1, 1, …, 499999, 499999".
layout_agrees() {
	local disagree
	disagree=$(perl -CSDA -Mutf8 -e '
		use POSIX ();
		my $number = qr/$ENV{NUMBER}/;
		sub figure { (my $n = shift) =~ s/\D//g; $n }
		my (@entry, %value, @bad);
		for (split /\n/, shift) {
			my ($first, $last, $bytes, $text) = split /\t/, $_, 4;
			(my $t = $text) =~ s/[*_](\w+)[*_]/$1/g;
			$t =~ tr/`//d;
			my $e = { first => $first, last => $last, bytes => $bytes, text => $t, said => 0 };
			# A formula: a run of figures, operators and parentheses with n.
			(my $words = $t) =~ s/\b(?!n\b)[[:alpha:]]+\b/|/g;
			for my $f (grep { /\bn\b/ && /[-−+*×\/÷]/ } split /[^-−+*×\/÷()\d n]+/, $words) {
				$f =~ tr/−×÷/-*\//;
				$f =~ s/^\s+|\s+$//g;
				(my $code = $f) =~ s/\bn\b/\$n/g;
				$e->{formula} = eval "sub { my \$n = shift; POSIX::floor($code) }"
					or push @bad, "lines $first to $last: cannot work out \"$f\"";
				$e->{shown} = $f;
				$e->{said}++;
			}
			while ($t =~ /\b[Ll]ines? ($number)(?: and ($number))?,? (?:which )?holds? ($number)/g) {
				$value{figure($_)} = figure($3) for grep { defined } $1, $2;
				$e->{said}++;
			}
			if ($t =~ /((?:(?:$number), )+)(?:…|\.\.\.)((?:, (?:$number))+)/) {
				my @head = map { figure($_) } $1 =~ /($number)/g;
				my @tail = map { figure($_) } $2 =~ /($number)/g;
				$value{$first + $_} = $head[$_] for 0 .. $#head;
				$value{$last - $#tail + $_} = $tail[$_] for 0 .. $#tail;
				$e->{said}++;
			}
			push @entry, $e;
		}
		# The document, an entry at a time; a formula is worked out for the
		# first and last thousand lines of its entry and every 997th between.
		my $n = 0;
		for my $e (@entry) {
			my ($first, $last, $f) = @$e{qw(first last formula)};
			my ($got, $line, $mixed, $wrong) = (0);
			while ($n < $last && defined(my $l = <>)) {
				$n++;
				$got += length $l;
				chomp $l;
				$line //= $l;
				$mixed = 1 if $l ne $line;
				push @bad, "line $n: \"$l\", the text says \"$value{$n}\"" if exists $value{$n} && $l ne $value{$n};
				next unless $f && !$wrong && ($n - $first < 1000 || $last - $n < 1000 || $n % 997 == 0);
				my $want = $f->($n);
				push @bad, "line $n: \"$l\", \"$e->{shown}\" gives \"$want\"" and $wrong = 1 if $l ne $want;
			}
			@$e{qw(got line mixed)} = ($got, $line, $mixed);
		}
		$n++ while <>;
		my $next = 1;
		for (@entry) {
			my ($first, $last) = @$_{qw(first last)};
			push @bad, "line $next is in no entry" if $first != $next;
			$next = $last + 1;
			push @bad, "lines $first to $last: $_->{got} bytes, the text says $_->{bytes}"
				if ($_->{got} // 0) != $_->{bytes};
			if (!$_->{mixed}) {
				push @bad, "lines $first to $last: each is \"$_->{line}\", which the text does not quote"
					unless $_->{text} =~ /(?<!\w)(?<!\d )\Q$_->{line}\E(?!\w)(?! \d)/;
			} elsif (!$_->{said}) {
				push @bad, "lines $first to $last: the text gives no value of theirs";
			}
		}
		push @bad, "the entries end at line " . ($next - 1) . ", the document at line $n" if $next - 1 != $n;
		print "$_\n" for @bad;
		exit(@bad ? 1 : 0);' "$2" "$1") && return
	printf '%s\n' "$2" "$disagree"
	return 1
}
