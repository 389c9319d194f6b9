# Shared by the test files that check what README.md, DEVELOPMENT.md and the
# manual page say: their commands, found and run as written, and the
# document's layout as they give it.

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
# by PATTERN, run as written by bash in the folder DIR, with the settings
# NAME=VALUE and no standard input; it stops at the first command that fails,
# as the user would.  Its output goes to $block_log.
run_block() {
	local dir=$1 file=$2 pattern=$3 block
	shift 3
	block=$(code_block "$file" "$pattern") || return
	block_log="$BATS_TEST_TMPDIR/block.log"
	(cd "$dir" && env "$@" "$BASH" -ec "$block" >"$block_log" 2>&1) </dev/null ||
		{ echo "in $dir, failed: $block"; cat "$block_log"; return 1; }
}

# layout_agrees DOC ENTRIES: the document DOC has the layout that ENTRIES
# give, one entry a line, "FIRST LAST BYTES TEXT" for lines FIRST to LAST:
# - the entries cover the lines from 1 to 2,000,002, in order;
# - the lines of an entry have BYTES bytes in all, line feeds included;
# - a TEXT that ends in ": " and numbers ("...: 1 1000000." or without the
#   full stop) gives the text of each of its lines;
# - "lines A and B hold V" and "lines A and B, which hold V" give lines A
#   and B, and "so V1, V2, ..., W2, W1" the first and the last lines of
#   the entry;
# - "line n holds FORMULA rounded down" gives the value of a line n.
layout_agrees() {
	local doc=$1 entries=$2 next=1 first last bytes text formula worked
	while read -r first last bytes text; do
		[ "$first" -eq "$next" ] || { echo "line $next is in no entry"; return 1; }
		next=$((last + 1))
	done <<<"$entries"
	[ "$next" -eq 2000003 ] || { echo "the entries end at line $((next - 1))"; return 1; }

	# The formula, worked out for lines at both ends and in between.
	formula=$(sed -n 's/.*line n holds \(.*\) rounded down.*/\1/p' <<<"$entries")
	[ -n "$formula" ] || { echo "no formula: $entries"; return 1; }
	formula=${formula//−/-}
	worked=$(for n in 2 3 4 5 6 7 22 23 999 1000 123457 999999 1000000 1000001; do
		echo "$n $((${formula//n/$n}))"
	done)

	# Everything else in one pass over the document.
	awk -v entries="$entries" -v worked="$worked" '
		BEGIN {
			n = split(entries, e, "\n")
			for (i = 1; i <= n; i++) {
				split(e[i], f, " ")
				first[i] = f[1]; last[i] = f[2]; want[i] = f[3]
				if (match(e[i], /: [0-9][0-9 ]*\.?$/)) {
					text[i] = substr(e[i], RSTART + 2, RLENGTH - 2)
					sub(/\.$/, "", text[i])
				}
				rest = e[i]
				while (match(rest, /[Ll]ines [0-9,]+ and [0-9,]+,? (which )?hold [0-9]+/)) {
					k = split(substr(rest, RSTART, RLENGTH), w, " ")
					a = w[2]; b = w[4]; gsub(/,/, "", a); gsub(/,/, "", b)
					example[a] = example[b] = w[k]
					rest = substr(rest, RSTART + RLENGTH)
				}
				if (match(e[i], /so [0-9, ]+, …, [0-9, ]+$/)) {
					split(substr(e[i], RSTART + 3), half, ", …, ")
					k = split(half[1], w, ", ")
					for (j = 1; j <= k; j++) example[first[i] + j - 1] = w[j]
					k = split(half[2], w, ", ")
					for (j = 1; j <= k; j++) example[last[i] - k + j] = w[j]
				}
			}
			k = split(worked, w, "\n")
			for (j = 1; j <= k; j++) {
				split(w[j], f, " ")
				value[f[1]] = f[2]
			}
			i = 1
		}
		{
			while (NR > last[i] && i <= n) i++
			got[i] += length($0) + 1
			if ((i in text) && $0 != text[i] && !bad[i]++)
				printf "line %d: \"%s\", the text says \"%s\"\n", NR, $0, text[i]
			if ((NR in example) && $0 != example[NR])
				printf "line %d: \"%s\", the text says \"%s\"\n", NR, $0, example[NR]
			if ((NR in value) && $0 != value[NR])
				printf "line %d: \"%s\", the formula gives \"%s\"\n", NR, $0, value[NR]
		}
		END {
			for (i = 1; i <= n; i++)
				if (got[i] != want[i])
					printf "lines %d to %d: %d bytes, the text says %d\n", first[i], last[i], got[i], want[i]
		}' "$doc" >"$BATS_TEST_TMPDIR/disagree"
	[ ! -s "$BATS_TEST_TMPDIR/disagree" ] || { echo "$entries"; cat "$BATS_TEST_TMPDIR/disagree"; return 1; }
}

# sequence_facts DOC: what the document holds after its header, worked out
# from it alone, as "COUNT ORDER LOWEST HIGHEST EACH DISTINCT QUERIES": how
# many numbers there are, "sorted" or "unsorted", the lowest and the
# highest, how many times each value occurs ("mixed" where that varies),
# how many values occur, and how many of the lines after them are queries
# over all of them ("1 COUNT").
sequence_facts() {
	awk '
		NR == 1 { next }
		/^[0-9]+$/ && !queries {
			if (!count) { low = $1; distinct = 1 }
			else if ($1 < last) unsorted = 1
			else if ($1 > last) { tally(); distinct++ }
			if ($1 > high) high = $1
			run++; count++; last = $1
			next
		}
		$0 == "1 " count { queries++ }
		# Each value is a run of equal lines, as long as the others.
		function tally() {
			if (each == "") each = run; else if (run != each) each = "mixed"
			run = 0
		}
		END {
			tally()
			print count + 0, (unsorted ? "unsorted" : "sorted"), low, high, each, distinct + 0, queries + 0
		}' "$1"
}
