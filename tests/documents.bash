# Shared by the test files that check what README.md, DEVELOPMENT.md and the
# manual page say.  A command is found in its code block and run as written;
# a figure is read where it has one reading (a table's cell, a list entry's
# tag, a number in a paragraph, in any usual notation), never through the
# sentence around it, so that a document can be reworded, reflowed or laid
# out another way as long as what it says stays true.

# markdown FILE QUERY [ARG]: what the Markdown FILE holds, as a CommonMark
# parser with tables (cmark-gfm) reads it, whatever way it is written (a fence
# of backquotes or tildes, an indented block, a setext heading, a table's
# padding and inline markup); markdown.xsl lays its XML out for this.  Text
# is given as its words, with each `code` span in backquotes and each line
# break a space.  A section is what stands under one heading.  QUERY is one
# of:
#   blocks PATTERN   every code block with a line matching the Perl regular
#                    expression PATTERN, in order, whole
#   section PATTERN  every code block of the section that holds the first
#                    block found by PATTERN
#   lead PATTERN     the paragraph that leads into that block, on one line
#   after PATTERN    each code block of that section after the last block
#                    that PATTERN finds, with the paragraph that leads into
#                    it: the paragraph, a NUL, the block, a NUL
#   paragraphs [HEADING]
#                    each paragraph, a list item's included, a line each;
#                    with HEADING, those of the section that holds the table
#   table HEADING    the table with a column headed HEADING: a line a row,
#                    the heading row first, the cells split by \x1f
#   spans            each `code` span, a line each, without its backquotes
# Fails, saying so, where the document has no such part (but for after), or
# a table with no row but its heading.
markdown() {
	need cmark-gfm cmark-gfm || return
	need xsltproc xsltproc || return
	local records
	records=$(set -o pipefail
		cmark-gfm -e table -t xml "$1" |
			xsltproc --nonet --novalid "${BASH_SOURCE[0]%/*}/markdown.xsl" -) ||
		{ echo "$1: cmark-gfm and xsltproc cannot read it"; return 1; }
	perl -CSDA -e '
		use strict;
		use warnings;
		my ($file, $query, $arg) = @ARGV;
		# The blocks in order, each with its kind and section; the tables.
		my ($section, @node, %table, @tables) = (0);
		local $/ = "\x{E001}";
		while (<STDIN>) {
			chomp;
			# Each field ends in U+E000; the line feed that ends the
			# records stands after the last.
			my ($kind, @field) = split /\x{E000}/, $_, -1;
			next if $kind eq "\n";
			pop @field;
			$section++ if $kind eq "H";
			if ($kind eq "T") {
				my $id = shift @field;
				push @tables, $table{$id} = { section => $section, rows => [] } unless $table{$id};
				push @{$table{$id}{rows}}, join("\x1f", map { s/^\s+|\s+$//gr } @field) . "\n";
				next;
			}
			push @node, { kind => $kind, text => $kind eq "C" ? $field[0] : $field[0] =~ s/^\s+|\s+$//gr,
				section => $section };
		}
		my @code = grep { $_->{kind} eq "C" } @node;
		my @found = $query =~ /^(blocks|section|lead|after)$/ ?
			grep { my $b = $_; grep { /$arg/ } split /\n/, $b->{text} } @code : ();
		sub lead {
			my $block = shift;
			my $lead = "";
			for (@node) { last if $_ == $block; $lead = $_->{text} if $_->{kind} eq "P" }
			$lead;
		}
		my @out;
		if ($query eq "blocks") {
			@out = map { $_->{text} } @found;
		} elsif ($query eq "section" && @found) {
			@out = map { $_->{text} } grep { $_->{section} == $found[0]{section} } @code;
		} elsif ($query eq "lead" && @found) {
			@out = grep { $_ ne "\n" } lead($found[0]) . "\n";
		} elsif ($query eq "after" && @found) {
			my $seen;
			for (@code) {
				if ($_ == $found[-1]) { $seen = 1; next }
				print lead($_), "\0", $_->{text}, "\0" if $seen && $_->{section} == $found[-1]{section};
			}
			exit;
		} elsif ($query eq "table" || $query eq "paragraphs" && defined $arg) {
			my ($table) = grep { grep { $_ eq $arg } split /[\x1f\n]/, $_->{rows}[0] } @tables;
			if ($table && $query eq "table") {
				@out = @{$table->{rows}} > 1 ? @{$table->{rows}} : ();
			} elsif ($table) {
				@out = map { "$_->{text}\n" } grep { $_->{kind} eq "P" && $_->{section} == $table->{section} } @node;
			}
		} elsif ($query eq "paragraphs") {
			@out = map { "$_->{text}\n" } grep { $_->{kind} eq "P" } @node;
		} elsif ($query eq "spans") {
			@out = map { "$_\n" } map { /`([^`]*)`/g } map { $_->{text} } grep { $_->{kind} ne "C" } @node;
			push @out, map { "$_\n" } map { /`([^`]*)`/g } map { @{$_->{rows}} } @tables;
		}
		@out or die "$file: no $query" . (defined $arg ? " $arg" : "") . ", or an empty one\n";
		print @out;' "$@" <<<"$records"
}

# run_block DIR FILE PATTERN [NAME=VALUE...]: the code blocks of FILE found
# by PATTERN (markdown's blocks), run in turn as written by run_script.
# run_section DIR FILE PATTERN [NAME=VALUE...]: the same for the blocks of
# the section that holds the block found by PATTERN, as a reader follows
# them.
run_block() {
	run_markdown blocks "$@"
}

run_section() {
	run_markdown section "$@"
}

run_markdown() {
	local query=$1 dir=$2 block
	block=$(markdown "$3" "$query" "$4") || return
	shift 4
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

# code_spans TEXT: each `code` span of the Markdown TEXT, one a line; fails
# where there is none.
code_spans() {
	local spans
	spans=$(grep -o '`[^`]*`' <<<"$1") || return
	tr -d '`' <<<"$spans"
}

# The figures in a text: 1,000,000, 1 000 000 and 1000000 are one figure.
# A number in a word (32-bit, x86, SHA-256) or in a version (3.2) is not a
# figure; nor is one in `code` or in “quotes”, which hold texts.
export NUMBER='\d{1,3}(?:,\d{3})+|\d{1,3}(?:[ \x{a0}\x{202f}\x{2009}]\d{3})+|\d+'
# A figure: a number that stands as a word of its own.
export FIGURE="(?<![\w.,-])(?:$NUMBER)(?![\w-]|[.,]\d)"

# numbers TEXT: each figure in TEXT, one a line, without its separators.
numbers() {
	perl -CSDA -Mutf8 -ne 's/`[^`]*`|“[^”]*”//g;
		while (/($ENV{FIGURE})/g) { (my $n = $1) =~ s/\D//g; print "$n\n" }' <<<"$1"
}

# versions TEXT: each version number in TEXT (3.2, 1.7.0), one a line.
versions() {
	grep -oP '(?<![\w.])\d+(\.\d+)+(?!\w|\.\d)' <<<"$1"
}

# named FIGURE TEXT: FIGURE is among those that TEXT gives.
named() {
	grep -qx "$1" <<<"$2"
}

# document_facts DOC: the facts of the document DOC that figures_agree holds
# a text to, a line each: "part
# LINES BYTES" for the document, each block of it (a run of lines of one
# number each, or of one same line) and each length of line; "number N"
# for how many numbers the sequence has, and how many values; "query N"
# for its query lines (of two numbers, but the first line and the last);
# "low N" and "high N" for its lowest and highest number; "figure N" for
# each number that a line of text holds, and how many times each value (a
# run of one number, as the sequence is sorted) and each line of text occurs.
document_facts() {
	awk '
		{
			size = length($0) + 1
			lines++; bytes += size
			sizes[size]
			if ($0 ~ /^[0-9]+$/) {
				kind = SUBSEP
				if (!numbers++) low = high = $0 + 0
				if ($0 + 0 < low) low = $0 + 0
				if ($0 + 0 > high) high = $0 + 0
				# A value is a run of equal numbers, as the sequence is
				# non-decreasing.
				if (last != kind || $0 != value) { if (times) seen[times]; times = 0; values++ }
				times++; value = $0
			} else {
				kind = $0
				if (!said[$0]++) {
					for (i = 1; i <= NF; i++) print "figure", $i
					pair[$0] = NF == 2 && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/
				}
			}
			if (NR == 1) first = $0
			if (NR > 1 && kind == last) { run_lines[runs]++; run_bytes[runs] += size }
			else { runs++; run_lines[runs] = 1; run_bytes[runs] = size }
			last = kind
		}
		END {
			print "part", lines, bytes
			for (r = 1; r <= runs; r++) print "part", run_lines[r], run_bytes[r]
			for (s in sizes) print "part", 1, s
			for (t in said) if (pair[t]) queries += said[t]
			queries -= pair[first] + pair[$0]
			print "number", numbers; print "number", values; print "query", queries
			print "low", low; print "high", high
			if (times) seen[times]
			for (t in said) seen[said[t]]
			for (n in seen) print "figure", n
		}' "$1" | sort -u
}

# figures_agree FACTS TEXT: each figure that the prose TEXT gives is one
# that the document has, by its FACTS from document_facts, held to what it
# counts where the word after it (or the one after that, past an adjective)
# names it:
# - "N bytes" and "N lines": the bytes and lines of the document, of a block
#   of it (a run of lines of one number each, or of one same line), or of
#   one of its lines; where a sentence gives both, of one and the same part;
# - "N numbers" or "N values": how many numbers the sequence has, or how
#   many values; "N queries": how many query lines (of two numbers, between
#   the first line and the last) it has;
# - "from A to B": the lowest number of the sequence and its highest;
# - any other figure: one of those, or a number that a line holds, or how
#   many times a number or a line occurs.
# Prints each figure that is not, with its sentence.
figures_agree() {
	FACTS=$1 perl -CSDA -Mutf8 -e '
		use strict;
		use warnings;
		my $figure = qr/($ENV{FIGURE})/;
		my $unit = qr/(bytes?|lines?|numbers?|values?|quer(?:y|ies))/;
		sub figure { (my $n = shift) =~ s/\D//g; $n + 0 }
		# The document: its parts, as [LINES, BYTES], and its figures.
		my (@parts, %count, %figure, $low, $high);
		for (split /\n/, $ENV{FACTS}) {
			my ($what, @n) = split / /;
			if ($what eq "part") { push @parts, [@n] }
			elsif ($what eq "low") { $low = $n[0] }
			elsif ($what eq "high") { $high = $n[0] }
			elsif ($what ne "figure") { $count{$what}{$n[0]} = 1 }
			$figure{$_} = 1 for @n;
		}
		$count{value} = $count{number};

		my $text = shift;
		$text =~ s/`[^`]*`|“[^”]*”/ /g;
		my @bad;
		for my $sentence (split /(?<=[.!?;:])\s+/, $text) {
			my (%said, @other);
			while ($sentence =~ /\bfrom $figure to $figure/g) {
				my ($a, $b) = (figure($1), figure($2));
				push @bad, "from $a to $b: the numbers go from $low to $high, in: $sentence"
					unless $a == $low && $b == $high;
			}
			(my $rest = $sentence) =~ s/\bfrom $figure to $figure//g;
			while ($rest =~ /$figure(?:\s+(\w+))?(?:\s+(\w+))?/g) {
				my ($n, @next) = (figure($1), grep { defined } $2, $3);
				my ($word) = grep { /^$unit$/ } @next;
				if (!defined $word) { push @other, $n; next }
				push @{$said{$word =~ s/ies$/y/r =~ s/s$//r}}, $n;
			}
			for my $n (@other) {
				push @bad, "$n: not a figure of the document, in: $sentence" unless $figure{$n};
			}
			for my $u (qw(number value query)) {
				for my $n (@{$said{$u} // []}) {
					push @bad, "$n: the document has " . join(" or ", sort keys %{$count{$u}}) .
						" of those, in: $sentence" unless $count{$u}{$n};
				}
			}
			my @l = @{$said{line} // []};
			my @b = @{$said{byte} // []};
			for my $n (@l) {
				push @bad, "$n lines: no part of the document has as many" . (@b ? " in @b bytes" : "") . ", in: $sentence"
					unless grep { my $p = $_; $p->[0] == $n && (!@b || grep { $_ == $p->[1] } @b) } @parts;
			}
			for my $n (@b) {
				push @bad, "$n bytes: no part of the document has as many" . (@l ? " in @l lines" : "") . ", in: $sentence"
					unless grep { my $p = $_; $p->[1] == $n && (!@l || grep { $_ == $p->[0] } @l) } @parts;
			}
		}
		print "$_\n" for @bad;
		exit(@bad ? 1 : 0);' "$2"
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
