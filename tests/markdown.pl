#!/usr/bin/perl
# markdown.pl blocks|tables|headings|links: the code blocks, the tables, the
# headings or the links of a Markdown
# document, from the XML that a CommonMark parser with tables writes of it
# (cmark-gfm --sourcepos -e table -t xml), read on standard input.  The
# parser has found every block and table wherever CommonMark allows one (in
# a list item, fenced with backquotes or tildes, indented); this only lays
# them out for the shell.
#
# blocks: each code block, in order, as five fields each ended by a NUL: the
#   line it starts on; the number of its section (0 before the first
#   heading, then 1, 2, ... for what stands under each heading, of any
#   level); that heading's text; the block's info string (empty for an
#   indented block or a bare fence); and its text.
# tables: each row of each table, a line each, the heading row first: the
#   table's number from 1, the line of the row, then its cells, each field
#   ended by \x1f.  A cell is its text, with its `code` spans in backquotes
#   and other markup (emphasis, links) as the words it holds.
# headings: each heading's text, a line each, as a cell's.
# links: each link and image, a line each: the line it starts on (or that of
#   the block it stands in, where the parser gives none), then its
#   destination, each field ended by \x1f.
use strict;
use warnings;

my $query = shift // '';
$query =~ /^(blocks|tables|headings|links)$/ or die "usage: markdown.pl blocks|tables|headings|links\n";

my $xml = do { local $/; <STDIN> };

sub unescape {
	my $text = shift;
	$text =~ s/&#x([0-9a-fA-F]+);/chr hex $1/ge;
	$text =~ s/&#([0-9]+);/chr $1/ge;
	$text =~ s/&lt;/</g;
	$text =~ s/&gt;/>/g;
	$text =~ s/&quot;/"/g;
	$text =~ s/&amp;/&/g;
	return $text;
}

# The section and its heading; the table and the row being read; the text
# of the heading or cell being read, and of the element whose characters are
# being taken (a code block, or text in a heading or cell).
my ($section, $heading, $table, $row, $line) = (0, '', 0, 0, 0);
my ($inline, $taking, @cells, $block);
while ($xml =~ m{<(/?)([\w:]+)((?:\s+[\w:]+="[^"]*")*)\s*(/?)>|([^<]+)}g) {
	my ($close, $name, $attributes, $empty, $chars) = ($1, $2, $3, $4, $5);
	if (defined $chars) {
		$$taking .= unescape($chars) if $taking;
		next;
	}
	my %attribute = ($attributes // '') =~ /([\w:]+)="([^"]*)"/g;
	my ($start) = ($attribute{sourcepos} // '0') =~ /^(\d+)/;
	my $opens = !$close;
	my $closes = $close || $empty;
	$line = $start if $opens && $start;
	if (($name eq 'link' || $name eq 'image') && $opens && $query eq 'links') {
		print join("\x1f", $line, unescape($attribute{destination} // '')), "\x1f\n";
	}
	if ($name eq 'code_block') {
		if ($opens) {
			$block = { line => $start, info => unescape($attribute{info} // ''), text => '' };
			$taking = \$block->{text};
		}
		if ($closes) {
			print join("\0", @$block{qw(line)}, $section, $heading, @$block{qw(info text)}), "\0"
				if $query eq 'blocks';
			undef $taking;
		}
	} elsif ($name eq 'heading' || $name eq 'table_cell') {
		$inline = '' if $opens;
		if ($closes) {
			(my $text = $inline) =~ s/\s+/ /g;
			$text =~ s/^ | $//g;
			if ($name eq 'heading') {
				($section, $heading) = ($section + 1, $text);
				print "$text\n" if $query eq 'headings';
			} else {
				push @cells, $text;
			}
			undef $inline;
		}
	} elsif (defined $inline) {
		# Inline content: the characters of text and code, a space for a
		# line break, backquotes around code; the blanks that lay out the
		# XML between elements are not taken.
		if ($name eq 'text' || $name eq 'code' || $name eq 'html_inline') {
			$inline .= '`' if $name eq 'code';
			$taking = $opens && !$empty ? \$inline : undef;
		} elsif ($name eq 'softbreak' || $name eq 'linebreak') {
			$inline .= ' ';
		}
	} elsif ($name eq 'table' && $opens) {
		$table++;
	} elsif ($name eq 'table_header' || $name eq 'table_row') {
		($row, @cells) = ($start) if $opens;
		print join("\x1f", $table, $row, @cells), "\x1f\n" if $closes && $query eq 'tables';
	}
}
