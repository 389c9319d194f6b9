# Shared by the tests of what README.md, DEVELOPMENT.md and the manual page
# show.  A document is tested the way its reader uses it, by the contract
# that DEVELOPMENT.md states under "Documents are tests": a block of commands
# is run and must succeed, a transcript is run and must print what it shows,
# a table of facts is compared cell by cell with the program and the code,
# and prose is left to the people who read it.

contract='see "Documents are tests" in DEVELOPMENT.md'
documents_dir=${BASH_SOURCE[0]%/*}
readme=$MAXCASE_SOURCE_DIR/README.md
guide=$MAXCASE_SOURCE_DIR/DEVELOPMENT.md

# temporary [-d] NAME: a new file (or with -d a folder) for what a case, or
# a test file's setup, reads or writes, where they keep their files.
temporary() {
	local folder=
	[ "$1" != -d ] || { folder=-d; shift; }
	mktemp $folder "${BATS_TEST_TMPDIR:-$BATS_FILE_TMPDIR}/$1.XXXXXX"
}

# markdown FILE blocks|tables: the code blocks or the tables of the Markdown
# FILE, as a CommonMark parser with tables (cmark-gfm) finds them, laid out
# by markdown.pl.
markdown() {
	need cmark-gfm cmark-gfm || return
	local xml
	xml=$(cmark-gfm --sourcepos -e table -t xml "$1") || { echo "$1: cmark-gfm cannot read it"; return 1; }
	perl "$documents_dir/markdown.pl" "$2" <<<"$xml"
}

# anchors FILE: the anchor of each heading of the Markdown FILE, a line
# each, as GitHub's renderer makes them: the heading's text in lower case,
# every character but letters, digits, spaces, "-" and "_" dropped, each
# space made "-"; the second heading with the same anchor gets "-1", the
# third "-2".
anchors() {
	local headings heading anchor
	local -A seen=()
	headings=$(markdown "$1" headings) || { echo "$headings"; return 1; }
	while IFS= read -r heading; do
		anchor=${heading,,}
		anchor=${anchor//[^[:alnum:] _-]/}
		anchor=${anchor// /-}
		if [ -n "${seen[_$anchor]+set}" ]; then
			seen[_$anchor]=$((seen[_$anchor] + 1))
			anchor+=-${seen[_$anchor]}
		else
			seen[_$anchor]=0
		fi
		printf '%s\n' "$anchor"
	done <<<"$headings"
}

# links_lead FILE TREE: each link of the Markdown FILE, a file of the tree
# TREE, leads somewhere: to a heading of FILE (#anchor), to a file or folder
# of TREE, by a path from FILE's folder, and, where that is a Markdown file,
# to a heading of it (path#anchor).  Links to other sites (https:, mailto:)
# are not followed.  Prints each that leads nowhere, with its line.
links_lead() {
	local file=$1 tree links line destination path anchor target bad=
	local -A headed=()
	tree=$(realpath -m "$2")
	links=$(markdown "$file" links) || { echo "$links"; return 1; }
	while IFS=$'\x1f' read -r line destination; do
		[ -n "$line" ] || continue
		[[ ! $destination =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]] || continue
		path=${destination%%#*} anchor=
		[[ $destination != *#* ]] || anchor=${destination#*#}
		target=$file
		if [ -n "$path" ]; then
			target=$(realpath -m "$(dirname "$file")/$path")
			if [[ $target != "$tree"/* ]] || [ ! -e "$target" ]; then
				bad+="${file##*/}:$line: the link $destination leads to no file of the tree ($contract)"$'\n'
				continue
			fi
		fi
		[ -n "$anchor" ] && [[ $target == *.md ]] || continue
		# Each document's anchors, found once.
		[ -n "${headed[$target]+set}" ] || headed[$target]=$(anchors "$target") ||
			{ echo "${headed[$target]}"; return 1; }
		grep -qxF -- "$anchor" <<<"${headed[$target]}" ||
			bad+="${file##*/}:$line: the link $destination leads to no heading of ${target##*/} ($contract)"$'\n'
	done <<<"$links"
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

# read_blocks FILE: the code blocks of FILE into the arrays block_line,
# block_section, block_heading, block_info and block_text, in order.
read_blocks() {
	local records line section heading info text
	block_line=() block_section=() block_heading=() block_info=() block_text=()
	# Through a file, as $(...) would drop the NULs.
	records=$(temporary blocks) || return
	markdown "$1" blocks >"$records" || { cat "$records"; return 1; }
	while IFS= read -r -d '' line && IFS= read -r -d '' section && IFS= read -r -d '' heading &&
		IFS= read -r -d '' info && IFS= read -r -d '' text; do
		block_line+=("$line") block_section+=("$section") block_heading+=("$heading")
		block_info+=("$info") block_text+=("$text")
	done <"$records"
}

# block_kind INFO: sets tag, the first word of a block's info string (sh,
# console or text), and marker, the word after it (stand-in, suite or
# no-run, or nothing), as the contract has them; fails, saying what is
# wrong, for any other.
block_kind() {
	local words
	read -ra words <<<"$1"
	tag=${words[0]-} marker=${words[1]-}
	marker=${marker%:}
	case $tag:$marker in
	sh: | console: | sh:stand-in | console:stand-in | sh:suite | *:no-run | text:) ;;
	:*) echo "a block with no tag: tag it sh (commands) or console (a transcript), or text, or mark it no-run and say why"; return 1 ;;
	*) echo "a block tagged \"$1\": the tags are sh, console and text, and the marks after them stand-in, suite and no-run"; return 1 ;;
	esac
	if [ "$marker" = no-run ] && [ ${#words[@]} -lt 3 ]; then
		echo "a block marked no-run with no reason after it"
		return 1
	fi
}

# transcript TEXT: the transcript TEXT into the arrays commands and shown: a
# line "$ COMMAND" starts a command, a line "> MORE" right after it goes on
# with it, and the lines up to the next "$ " line are what it prints, each
# ended by a line feed.  And into shown_at, where those lines start: the
# number of the lines of TEXT before them.  Fails where a line comes before
# the first command.
transcript() {
	local line more= n=0
	commands=() shown=() shown_at=()
	while IFS= read -r line || [ -n "$line" ]; do
		n=$((n + 1))
		if [[ $line == '$ '* || $line == '$' ]]; then
			commands+=("${line#\$}") shown+=("") shown_at+=("$n") more=1
			commands[-1]=${commands[-1]# }
		elif ((${#commands[@]} == 0)); then
			echo "a transcript starts with a line \"\$ COMMAND\", not: $line"
			return 1
		elif [ -n "$more" ] && [[ $line == '> '* || $line == '>' ]]; then
			line=${line#>}
			commands[-1]+=$'\n'${line# }
			shown_at[-1]=$n
		else
			shown[-1]+=$line$'\n' more=
		fi
	done < <(printf '%s' "$1")
	((${#commands[@]})) || { echo "a transcript with no command"; return 1; }
}

# showable TEXT: TEXT, what a command printed, reads back from a transcript
# as what it printed: no line of it would be taken for a command or for the
# end of the block, nor its first line for more of the command.
showable() {
	local line first=1
	while IFS= read -r line; do
		[[ $line != '$ '* && $line != '$' && ! $line =~ ^\ {0,3}(\`\`\`|~~~) ]] || return 1
		[ -z "$first" ] || [[ $line != '> '* && $line != '>' ]] || return 1
		first=
	done <<<"$1"
}

# lines_match WANT GOT: GOT, the lines that a command printed, are those of
# WANT, where a line "..." of WANT stands for any number of lines, none
# too.  Each text is lines ended by line feeds; a last line without one
# counts as if it had it.
lines_match() {
	local want got segments=() segment= line i start end found
	[ -z "$2" ] || [[ $2 == *$'\n' ]] && got=$2 || got=$2$'\n'
	want=$1
	while IFS= read -r line; do
		if [ "$line" = ... ]; then segments+=("$segment") segment=; else segment+=$line$'\n'; fi
	done < <(printf '%s' "$want")
	segments+=("$segment")
	if ((${#segments[@]} == 1)); then
		[ "$got" = "$want" ]
		return
	fi
	# The first piece starts what was printed and the last ends it; each
	# one between is found, at a line's start, after the one before it.
	[[ $got == "${segments[0]}"* ]] || return 1
	start=${#segments[0]}
	for ((i = 1; i < ${#segments[@]} - 1; i++)); do
		[ -n "${segments[i]}" ] || continue
		found=
		while ((start <= ${#got})); do
			if [[ ${got:start} == "${segments[i]}"* ]]; then
				start=$((start + ${#segments[i]})) found=1
				break
			fi
			# On to the start of the next line.
			end=${got:start}
			[[ $end == *$'\n'* ]] || break
			end=${end%%$'\n'*}
			start=$((start + ${#end} + 1))
		done
		[ -n "$found" ] || return 1
	done
	((${#got} - start >= ${#segments[-1]})) || return 1
	[[ ${got:start} == *"${segments[-1]}" ]] || return 1
	# The last piece starts a line.
	end=${got:0:${#got}-${#segments[-1]}}
	[ -z "$end" ] || [[ $end == *$'\n' ]]
}

# indent TEXT: TEXT with each line indented, to show it in a message.
indent() {
	sed 's/^/    /' <<<"${1%$'\n'}"
}

# run_transcript WHERE DIR TEXT [NAME=VALUE...]: the transcript TEXT, found
# at WHERE (a file and its line, for messages), run as a user types it: its
# commands in turn, in one shell that stops at none of them, in the folder
# DIR, with the settings NAME=VALUE, every signal as a terminal's shell has
# it (SIGPIPE and SIGXFSZ end a program) and no standard input.  What each
# command prints on standard output and standard error, with the folder HOME
# shown as ~, must be what the transcript shows: each command that prints
# something else is told, with what it printed.  Where the shell ended
# before a command, that command is told, with what the shell said.
#
# Leaves what each command I printed, as compared, in the file I of the
# folder transcript_out; the numbers of those that printed something else
# in the array mismatched; and transcript_ran set where every command ran.
run_transcript() {
	local where=$1 dir=$2 text=$3 script= i out got home=$HOME setting said status=0
	shift 3
	for setting; do [[ $setting != HOME=* ]] || home=${setting#HOME=}; done
	mismatched=() transcript_ran= transcript_out=
	said=$(temporary said) || return
	transcript "$text" >"$said" || { echo "$where: $(cat "$said") ($contract)"; return 1; }
	out=$(temporary -d transcript) || return
	transcript_out=$out
	for i in "${!commands[@]}"; do
		script+="{ ${commands[i]}"$'\n'"} >\"\$TRANSCRIPT_OUT/$i\" 2>&1"$'\n'
	done
	(cd "$dir" && env --default-signal "$@" TRANSCRIPT_OUT="$out" "$BASH" -c "$script" >"$out/shell" 2>&1) </dev/null
	for i in "${!commands[@]}"; do
		if [ ! -e "$out/$i" ]; then
			echo "$where: \$ ${commands[i]}"
			echo "  did not run; the shell said:"
			indent "$(cat "$out/shell")"
			return 1
		fi
		# What it printed, to the last line feed.
		got=$(cat "$out/$i"; echo .)
		got=${got%.}
		[ "${home:-/}" = / ] || got=${got//"$home"/\~}
		printf '%s' "$got" >"$out/$i" || return
		lines_match "${shown[i]}" "$got" && continue
		mismatched+=("$i") status=1
		echo "$where: \$ ${commands[i]}"
		echo "  printed:"
		indent "$got"
		echo "  where the transcript shows:"
		indent "${shown[i]}"
	done
	transcript_ran=1
	return "$status"
}

# run_sh WHERE DIR TEXT LOG [NAME=VALUE...]: the commands TEXT, found at
# WHERE, run as a reader pastes them: by bash with set -e, in the folder
# DIR, with the settings NAME=VALUE and no standard input, what they print
# going to the file LOG.  They must succeed.
run_sh() {
	local where=$1 dir=$2 text=$3 log=$4
	shift 4
	(cd "$dir" && env "$@" "$BASH" -ec "$text" >"$log" 2>&1) </dev/null && return
	echo "$where: failed with status $?:"
	indent "$text"
	echo "  It printed:"
	indent "$(tail -n 40 "$log")"
	return 1
}

# suite_blocks FILE: the blocks of FILE marked suite, which run the tests,
# one after the other, to run in one shell as a reader pastes them.
suite_blocks() {
	local i text=
	read_blocks "$1" || return
	for i in "${!block_text[@]}"; do
		block_kind "${block_info[i]}" >/dev/null && [ "$marker" = suite ] && text+=${block_text[i]}
	done
	[ -n "$text" ] || { echo "${1##*/} has no block marked suite, for the test command ($contract)"; return 1; }
	printf '%s' "$text"
}

# run_document FILE NAME [clean]: the tested blocks of the Markdown FILE,
# run as its reader follows them.  Each section's blocks (sh and console,
# but those marked suite or no-run) run in order in a fresh copy of the tree
# at $docs/tree, each in a fresh shell at its root: a copy of $docs/built,
# the tree with its build folder built, but for the first section that has
# such a block where clean is given, which gets $docs/clean, the tree as a
# clone has it.  Each section N has a folder $docs/NAME.N of its own: home,
# its HOME; root, where an install for everyone goes (its usr made mode 750
# beforehand, as a folder that is there already); log, what the stand-ins
# were asked; out.I, what its block I printed; and tree, the copy as the
# section left it.  A block marked stand-in runs with $docs/stand-ins first
# on PATH; any other with $docs/refusing, which refuses sudo, apt-get, apt
# and npm.  Prints what went wrong, and fails, where a block breaks the
# contract or does not do what it shows; every section is run all the same,
# and a section stops at the block that failed.
#
# With MAXCASE_REWRITE set, a transcript whose commands all ran, and some
# printed other than it shows, is no failure: in FILE itself, what each of
# those commands printed takes the place of what the transcript shows, and
# the section goes on.  Each command so rewritten is noted in
# $docs/NAME.rewritten.
run_document() {
	local file=$1 name=$2 clean=${3-} status=0 i k where said section= dir= skipping= bin from
	local tag marker plan= printed
	local -a lines
	read_blocks "$file" || return
	if [ -n "${MAXCASE_REWRITE:-}" ]; then
		plan=$(temporary plan) || return
		mapfile -t lines <"$file" || return
	fi
	for i in "${!block_text[@]}"; do
		said=$(block_kind "${block_info[i]}") ||
			{ echo "${file##*/}:${block_line[i]}: $said ($contract)"; status=1; }
	done
	for i in "${!block_text[@]}"; do
		block_kind "${block_info[i]}" >/dev/null || continue
		[ "$tag" != text ] && [ "$marker" != suite ] && [ "$marker" != no-run ] || continue
		if [ "${block_section[i]}" != "$section" ]; then
			from=$docs/built
			[ -n "$dir" ] || [ -z "$clean" ] || from=$docs/clean
			{ [ -z "$dir" ] || mv "$docs/tree" "$dir/tree"; } &&
				section=${block_section[i]} dir=$docs/$name.${block_section[i]} skipping= &&
				cp -a "$from" "$docs/tree" && mkdir -p "$dir/home" "$dir/root/usr" "$dir/log" &&
				chmod 750 "$dir/root/usr" ||
				{ echo "${file##*/}: the copy of the tree for \"${block_heading[i]}\" cannot be made"; return 1; }
		fi
		[ -z "$skipping" ] || continue
		where="${file##*/}:${block_line[i]} (in \"${block_heading[i]}\")"
		bin=$docs/refusing
		[ "$marker" != stand-in ] || bin=$docs/stand-ins
		set -- PATH="$bin:$(dirname "$CMAKE_COMMAND"):$(dirname "$MAXCASE_BATS"):$PATH" HOME="$dir/home" \
			STAND_IN_ROOT="$dir/root" STAND_IN_LOG="$dir/log" REAL_BATS="$MAXCASE_BATS"
		if [ "$tag" = sh ]; then
			run_sh "$where" "$docs/tree" "${block_text[i]}" "$dir/out.$i" "$@" && continue
			printed=("$dir/out.$i")
		else
			run_transcript "$where" "$docs/tree" "${block_text[i]}" "$@" >"$dir/out.$i" && continue
			printed=()
			[ -z "$transcript_out" ] || printed=("$transcript_out"/*)
			if [ -n "$plan" ] && [ -n "$transcript_ran" ] &&
				plan_rewrite "$plan" "${block_line[i]}" "${lines[block_line[i] - 1]}" >>"$dir/out.$i"; then
				for k in "${mismatched[@]}"; do echo "$where: \$ ${commands[k]}"; done >>"$docs/$name.rewritten"
				continue
			fi
			cat "$dir/out.$i"
		fi
		# What a block that failed printed may say that a file or a folder is
		# not there, which another section, or a cd, may have made.
		if ((${#printed[@]})) && grep -qse "No such file or directory" -e "does not exist" "${printed[@]}" </dev/null; then
			echo "  Each section runs in a fresh copy of the tree, with a home folder of its own, and each block"
			echo "  in a fresh shell at the copy's root: what another section made, or a cd in another block,"
			echo "  is not there ($contract)."
		fi
		status=1 skipping=1
	done
	[ -z "$dir" ] || mv "$docs/tree" "$dir/tree" || return
	[ ! -s "$plan" ] || rewrite_lines "$file" "$plan" || return
	return "$status"
}

# plan_rewrite PLAN LINE FENCE: a line of PLAN, for rewrite_lines, for each
# command of the transcript that run_transcript ran last, a block whose
# fence FENCE is at line LINE, that printed something else than it shows:
# what it printed, indented as FENCE is, in place of what the transcript
# shows.  Writes none, and says why, where what one printed would not read
# back from the transcript as what it printed.
plan_rewrite() {
	local plan=$1 line=$2 fence=$3 k count
	for k in "${mismatched[@]}"; do
		showable "$(cat "$transcript_out/$k")" ||
			{ echo "  \$ ${commands[k]}: not rewritten, as a line of what it printed would read as a command, or end the block"; return 1; }
	done
	for k in "${mismatched[@]}"; do
		count=${shown[k]//[!$'\n']/}
		printf '%s\x1f%s\x1f%s\x1f%s\n' $((line + 1 + shown_at[k])) ${#count} "${fence%%[\`~]*}" \
			"$transcript_out/$k" >>"$plan" || return
	done
}

# rewrite_lines FILE PLAN: FILE, rewritten in place, so that it keeps its mode
# and its owner.  Each line of PLAN, in the order of FILE's lines, holds a
# line number FIRST, a number COUNT, a PREFIX and a file NEW, separated by
# \x1f: the COUNT lines of FILE from FIRST on give way to the lines of NEW,
# each after PREFIX but for an empty one.
rewrite_lines() {
	local file=$1 first count prefix new line i=0 out
	local -a lines
	mapfile -t lines <"$file" || return
	out=$(temporary rewritten) || return
	{
		while IFS=$'\x1f' read -r first count prefix new; do
			for (( ; i < first - 1; i++)); do printf '%s\n' "${lines[i]}"; done
			while IFS= read -r line || [ -n "$line" ]; do
				printf '%s\n' "${line:+$prefix$line}"
			done <"$new"
			i=$((i + count))
		done <"$2"
		for (( ; i < ${#lines[@]}; i++)); do printf '%s\n' "${lines[i]}"; done
	} >"$out" && cat "$out" >"$file"
}

# setup_documents: the folder $docs, in MAXCASE_SCRATCH, where run_document
# runs what the documents show: clean, the tree as a clone has it; built,
# the tree with its build folder built as the README's build command
# builds it (with the bats under test, as the one that bats puts first on
# PATH runs only under bats), at the path $docs/tree where each copy of it
# runs; and the stand-ins.  Made once for a test file.
setup_documents() {
	new_folder docs "$MAXCASE_SCRATCH/documents.XXXXXX" || return
	export docs
	checkout "$docs/clean" || return
	checkout "$docs/tree" || return
	# Without the document that a reader's quick start left in the tree.
	rm -f "$docs/clean/case.txt" "$docs/tree/case.txt"
	build "$docs/tree" "$docs/tree/build" -DBUILD_TESTING=ON -DBATS="$MAXCASE_BATS" || return
	mv "$docs/tree" "$docs/built"
	stand_ins "$docs"
}

# run_documents: setup_documents, then both documents run, each into
# $docs/NAME.N (see run_document), the README under the umask of a hardened
# system, which lets no one else in; what went wrong, and the status, in
# $docs/readme.said and $docs/guide.said.  With MAXCASE_REWRITE set, each
# command whose transcript was rewritten is told on the TAP stream.
run_documents() {
	local name
	setup_documents || return
	{ (umask 077 && run_document "$readme" readme clean) && echo "status 0" || echo "status $?"; } >"$docs/readme.said" 2>&1
	{ run_document "$guide" guide && echo "status 0" || echo "status $?"; } >"$docs/guide.said" 2>&1
	[ -n "${MAXCASE_REWRITE:-}" ] || return 0
	for name in readme guide; do
		[ ! -e "$docs/$name.rewritten" ] || sed 's/^/# rewritten to what it printed: /' "$docs/$name.rewritten" >&3
	done
}

# ran NAME: the run of the document NAME went as its blocks show.
ran() {
	[ "$(tail -n 1 "$docs/$1.said")" = "status 0" ] || { sed '$d' "$docs/$1.said"; return 1; }
}

# sections NAME DIR TEST...: each folder that a section of the document
# NAME left (see run_document) with a file under its folder DIR (tree, home,
# root or log) that the find tests TEST pick, a line each, in the order of
# the sections.
sections() {
	local name=$1 dir=$2 section found=()
	shift 2
	for section in "$docs/$name".*; do
		[ -z "$(find "$section/$dir" "$@" -print -quit 2>/dev/null)" ] || found[${section##*.}]=$section
	done
	[ ${#found[@]} -eq 0 ] || printf '%s\n' "${found[@]}"
}

# stand_ins DIR: the stand-ins that a document's blocks run with, in DIR:
# in stand-ins, those of a block marked stand-in (sudo, apt-get, apt, npm
# and the cross compiler); in refusing, those of any other block, which
# refuse sudo, apt-get, apt and npm.
stand_ins() {
	local name
	mkdir "$1/stand-ins" "$1/refusing" || return
	cp "$documents_dir"/stand-ins/{sudo,apt-get,npm,i686-linux-gnu-g++} "$1/stand-ins/"
	ln -s apt-get "$1/stand-ins/apt"
	for name in sudo apt-get apt npm; do
		cp "$documents_dir/stand-ins/refuse" "$1/refusing/$name"
	done
	chmod +x "$1"/stand-ins/* "$1"/refusing/*
}

# packages LOG...: the packages that the apt-get stand-in was asked to
# install, as the LOGs note its calls, one a line, sorted.
packages() {
	awk '$2 == "install" { for (i = 3; i <= NF; i++) print $i }' "$@" | sort
}

# table FILE HEADING: the rows of the first table of the Markdown FILE that
# has a column headed HEADING, a line each, its heading row first, each cell
# ended by \x1f.  Fails, naming the contract, where FILE has none.
table() {
	local tables row table heading= number=
	tables=$(markdown "$1" tables) || { echo "$tables"; return 1; }
	# Each row: the table's number, the row's line, then its cells; the
	# first row of a table is its heading.
	while IFS= read -r row; do
		table=${row%%$'\x1f'*}
		[ "$table" != "$heading" ] || continue
		heading=$table
		if [[ $'\x1f'${row#*$'\x1f'*$'\x1f'} == *$'\x1f'"$2"$'\x1f'* ]]; then
			number=$table
			break
		fi
	done <<<"$tables"
	[ -n "$number" ] || { echo "${1##*/} has no table with a column headed \"$2\", a table of facts ($contract)"; return 1; }
	while IFS= read -r row; do
		[ "${row%%$'\x1f'*}" != "$number" ] || printf '%s\n' "${row#*$'\x1f'*$'\x1f'}"
	done <<<"$tables"
}

# columns HEADING...: reads a table's heading row from table, and sets each
# variable HEADING to the index of the column so headed, any character of
# HEADING that a name cannot have made "_" (Set-up sets Set_up).
columns() {
	local heading i name
	IFS=$'\x1f' read -ra heading
	for name; do
		for i in "${!heading[@]}"; do
			[ "${heading[i]}" != "$name" ] || { printf -v "${name//[^A-Za-z0-9_]/_}" %s "$i"; continue 2; }
		done
		echo "a table of facts with no column headed $name: ${heading[*]} ($contract)"
		return 1
	done
}

# numbers TEXT: each number in TEXT, a line each, without its separators:
# 1,000,000, 1 000 000 (with any kind of space) and 1000000 are one number.
numbers() {
	local text=${1//[$'\u00a0\u202f\u2009']/ }
	grep -oE '[0-9]{1,3}(,[0-9]{3})+|[0-9]{1,3}( [0-9]{3})+|[0-9]+' <<<"$text" | tr -d ', ' || true
}

# code_spans TEXT: each `code` span of TEXT, a line each.
code_spans() {
	grep -o '`[^`]*`' <<<"$1" | tr -d '`' || true
}

# lines_of FILE FIRST LAST: lines FIRST to LAST of FILE.
lines_of() {
	sed -n "$2,$3p;$3q" "$1"
}

# layout_agrees DOC TABLE: the layout TABLE (from table, headed by Lines)
# gives the document DOC, a row a block of lines: the cell under Lines
# gives the first line and the last (or the one), Count how many, Bytes
# their bytes, line feeds included; a row whose Lines cell gives no number
# is the whole document.  The rows go through the document in order.  The
# other cells are words, but for what they quote: a block of equal lines
# quotes that line as `code`, and a list of values with an ellipsis
# (0, 0, 1, …, 499999) gives the first lines and the last.  Prints what
# disagrees.
layout_agrees() {
	local doc=$1 total= lines first last count bytes text i next=1 bad=
	local got_bytes same heads tails span head tail n size row
	local -a cell rows=()
	local list='(([0-9]+, )+)(…|\.\.\.)((, [0-9]+)+)'
	{
		columns Lines Count Bytes || return
		while IFS=$'\x1f' read -ra cell; do
			lines=$(numbers "${cell[Lines]}") count=$(numbers "${cell[Count]}") bytes=$(numbers "${cell[Bytes]}")
			text=
			for i in "${!cell[@]}"; do
				((i == Lines || i == Count || i == Bytes)) || text+="${cell[i]} "
			done
			if [ -z "$lines" ]; then
				total="$count $bytes"
				continue
			fi
			first=${lines%%$'\n'*} last=${lines##*$'\n'}
			if [ "$first" != "$next" ] || ((last < first)); then
				echo "the row for lines $first to $last does not follow line $((next - 1))"
				return 1
			fi
			next=$((last + 1))
			[ "$count" = $((last - first + 1)) ] || bad+="lines $first to $last: the row counts ${count:-none}"$'\n'
			rows+=("$first"$'\x1f'"$last"$'\x1f'"$bytes"$'\x1f'"$text")
		done
	} <<<"$2"
	((${#rows[@]})) || { echo "the layout has no row of lines ($contract)"; return 1; }
	for row in "${rows[@]}"; do
		IFS=$'\x1f' read -r first last bytes text <<<"$row"
		# The row's lines: their bytes, the line they all are (uniq makes
		# them one), and their first few and last few.
		got_bytes=$(lines_of "$doc" "$first" "$last" | wc -c)
		same=$(lines_of "$doc" "$first" "$last" | uniq | head -n 2)
		heads=$(lines_of "$doc" "$first" $((first + 7 < last ? first + 7 : last)) | tr '\n' ,)
		tails=$(lines_of "$doc" $((last - 7 > first ? last - 7 : first)) "$last" | tr '\n' ,)
		[ "$bytes" = "$got_bytes" ] || bad+="lines $first to $last: $got_bytes bytes, the row says ${bytes:-none}"$'\n'
		if [[ $same != *$'\n'* ]]; then
			[ -n "$(code_spans "$text")" ] || bad+="lines $first to $last: each is \"$same\", which the row does not quote as code"$'\n'
			while IFS= read -r span; do
				[ -z "$span" ] || [ "$span" = "$same" ] || bad+="lines $first to $last: each is \"$same\", the row quotes \"$span\""$'\n'
			done <<<"$(code_spans "$text")"
		elif [[ $text =~ $list ]]; then
			head=$(numbers "${BASH_REMATCH[1]}" | tr '\n' ,) tail=$(numbers "${BASH_REMATCH[4]}" | tr '\n' ,)
			[[ $heads == "$head"* ]] || bad+="lines $first to $last start ${heads%,}, the row lists ${head%,}"$'\n'
			[[ $tails == *",$tail" || $tails == "$tail" ]] || bad+="lines $first to $last end ${tails%,}, the row lists ${tail%,}"$'\n'
		fi
	done
	n=$(wc -l <"$doc")
	size=$(wc -c <"$doc")
	[ $((next - 1)) = "$n" ] || bad+="the rows end at line $((next - 1)), the document at line $n"$'\n'
	[ "$total" = "$n $size" ] || bad+="the row for all the lines says \"$total\"; the document has $n lines, $size bytes"$'\n'
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}

# statuses_agree WHERE LISTED SIGNALS QUOTED: what WHERE, a document, says of
# the ways a run ends that exit_statuses found.  LISTED, the statuses that
# it lists, one a line, are those of a complete run and of a failed write;
# SIGNALS, the signals that it names and the status that the shell sees for
# each ("SIGPIPE 141"), one a line, are those that end a run; and one of
# QUOTED, the texts that it quotes for a failed write, one a line, starts
# what maxcase writes.
statuses_agree() {
	local where=$1 text
	[ "$(sed '/^$/d' <<<"$2" | sort)" = "$(printf '%s\n' "$complete" "$failed" | sort)" ] ||
		{ echo "$where lists $2; maxcase exits $complete and $failed"; return 1; }
	[ "$(sed '/^$/d' <<<"$3" | sort)" = "$(sort <<<"$signals")" ] ||
		{ echo "$where gives the signals and statuses: $(sed '/^$/d' <<<"$3" | paste -sd ,); the shell sees: $(paste -sd , <<<"$signals")"; return 1; }
	while IFS= read -r text; do
		[ -n "$text" ] && [[ $failure == "$text"* ]] && return
	done <<<"$4"
	echo "maxcase writes \"$failure\"; for status $failed, $where quotes: $4"
	return 1
}

# facts_agree WHERE TABLE NAME=VALUE...: the table of facts TABLE (from
# table, headed by Fact and Value) gives each fact NAME as VALUE: the words
# that start the cell under Value, its markup, commas and "and" aside, are
# those of VALUE in any order ("3.2 or later" gives 3.2, "`a`, `b` and `c`"
# gives c b a).  And it gives no fact but those, as no test would hold it
# to the code.
facts_agree() {
	local where=$1 rows=$2 fact value bad= known names=
	local -a cell words
	shift 2
	declare -A want=()
	for known; do
		want[${known%%=*}]=${known#*=}
		names+="${names:+, }\"${known%%=*}\""
	done
	{
		columns Fact Value || return
		while IFS=$'\x1f' read -ra cell; do
			fact=${cell[Fact]//\`/}
			if [ -z "${want[$fact]+set}" ]; then
				bad+="$where: no test holds the row \"$fact\" to the code; those it knows are: $names, held in ${BATS_TEST_FILENAME#"$MAXCASE_SOURCE_DIR/"}, in the case \"$BATS_TEST_DESCRIPTION\" ($contract)"$'\n'
				continue
			fi
			read -ra words <<<"$(tr -d '`' <<<"${cell[Value]}" | sed -E 's/,/ /g; s/(^| )and( |$)/ /g')"
			value=$(tr ' ' '\n' <<<"${want[$fact]}" | sort | paste -sd ' ')
			read -ra want_words <<<"${want[$fact]}"
			[ "$(printf '%s\n' "${words[@]:0:${#want_words[@]}}" | sort | paste -sd ' ')" = "$value" ] ||
				bad+="$where, \"$fact\": \"${cell[Value]}\", where the code has ${want[$fact]} ($contract)"$'\n'
			unset "want[$fact]"
		done
	} <<<"$rows"
	for fact in "${!want[@]}"; do
		bad+="$where has no row \"$fact\" ($contract)"$'\n'
	done
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
