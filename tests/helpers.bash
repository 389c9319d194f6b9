# Shared by the test files: the binaries under test and the document's digest.

bats_require_minimum_version 1.7.0

: "${MAXCASE:?set MAXCASE to the maxcase binary under test}"

# SHA-256 of the whole document, worked out from its layout alone by a
# generator that shares nothing with maxcase:
#   python3 -c 'import sys; sys.stdout.write("\n".join(["1000000 1000000"]
#     + [str(j // 2) for j in range(1000000)] + ["1 1000000"] * 1000000
#     + ["0 0"]) + "\n")' | sha256sum
DOC_SHA256=f5321ccd79a56bd77dea9df8a409810cf5933879f3a99f3194db7593cd2bd6ea

# remove_case_files: what a case wrote under TMPDIR, removed as the case
# ends rather than with the rest of its file's, so that a run needs room for
# its largest case, not for a whole group.
remove_case_files() {
	[ -n "${BATS_TEST_COMPLETED:-}" ] || tmpdir_room
	rm -rf "${BATS_TEST_TMPDIR:?}"/* "$(plain_tmp)"
}

# tmpdir_room: where TMPDIR is full, as a case that failed or a test file
# ends, says so, naming it, on the TAP stream (fd 3): bats keeps what a case
# printed in TMPDIR too, so the case's own word on what failed may be lost.
tmpdir_room() {
	local free
	free=$(df -Pk "${TMPDIR:-/tmp}" 2>/dev/null | awk 'NR == 2 { print $4 }')
	[ -n "$free" ] && ((free < 1024)) || return 0
	echo "# TMPDIR (${TMPDIR:-/tmp}) is full, $free KiB free: a case that writes the document to a file needs 16 MiB there" >&3
}

teardown_file() {
	tmpdir_room
}

# new_folder NAME TEMPLATE: a new folder, made by mktemp -d TEMPLATE (its
# parent too, where a clean removed it), its path in the variable NAME.
# Where it cannot be made, fails with mktemp's own message and leaves NAME
# empty, for the caller to stop at: a folder whose name is empty would put
# what belongs in it into / or the current folder.
new_folder() {
	local made
	printf -v "$1" %s ""
	[[ $2 != */* ]] || mkdir -p -- "${2%/*}" 2>/dev/null || true
	made=$(mktemp -d -- "$2") || return
	printf -v "$1" %s "$made"
}

# plain_tmp: a folder of the case's own in /tmp, for what a program may run
# through the shell by a path that it does not quote: CMake before 3.28
# runs uname so, found on PATH, and TMPDIR or the build folder may have
# characters such as "(" or "&" in their paths.  Made by the first caller.
plain_tmp() {
	local sum
	sum=$(cksum <<<"$BATS_TEST_TMPDIR")
	echo "/tmp/maxcase-case-${sum%% *}"
}

teardown() {
	remove_case_files
}

sha256() {
	local sum
	sum=$(sha256sum "$@") && echo "${sum%% *}"
}

# same_document CMD...: CMD writes the whole document to standard output,
# exits 0 and writes nothing to standard error.  Only the digest of what it
# wrote is kept, so that a case of many runs does not fill TMPDIR.
same_document() {
	"$@" >"$BATS_TEST_TMPDIR/out" 2>"$BATS_TEST_TMPDIR/out.err" || { echo "exit $?: $*"; return 1; }
	sha256 "$BATS_TEST_TMPDIR/out" >"$BATS_TEST_TMPDIR/out.sha256"
	rm "$BATS_TEST_TMPDIR/out"
	document_said "$@"
}

# same_document_piped CMD...: as same_document, with CMD's standard output
# a pipe to another command.
same_document_piped() {
	local status
	{ "$@" 2>"$BATS_TEST_TMPDIR/out.err"; echo $? >"$BATS_TEST_TMPDIR/out.status"; } |
		sha256 - >"$BATS_TEST_TMPDIR/out.sha256"
	status=$(cat "$BATS_TEST_TMPDIR/out.status")
	[ "$status" -eq 0 ] || { echo "exit $status: $* | sha256sum"; return 1; }
	document_said "$@"
}

# document_said CMD...: what CMD wrote, by its digest in out.sha256, is the
# document, and what it wrote to standard error, in out.err, is nothing.
document_said() {
	[ "$(cat "$BATS_TEST_TMPDIR/out.sha256")" = "$DOC_SHA256" ] ||
		{ echo "other bytes: $*"; return 1; }
	[ ! -s "$BATS_TEST_TMPDIR/out.err" ] ||
		{ echo "standard error not empty: $*"; od -c "$BATS_TEST_TMPDIR/out.err" | head; return 1; }
}

# reference_document [FILE]: the whole document, from its layout alone, by
# a generator that shares nothing with maxcase: on standard output, to be
# compared as a stream, which takes no room in TMPDIR, or written to FILE,
# whose digest is then checked.
reference_document() {
	if [ $# -eq 0 ]; then
		awk 'BEGIN {
			print "1000000 1000000"
			for (j = 0; j < 1000000; j++) print int(j / 2)
			for (j = 0; j < 1000000; j++) print "1 1000000"
			print "0 0"
		}'
		return
	fi
	reference_document >"$1"
	[ "$(sha256 "$1")" = "$DOC_SHA256" ] || { echo "the reference document has other bytes"; return 1; }
}

# write_error_is FILE REASON: FILE holds exactly one line, the report of a
# failed write for the system's REASON, ended by one line feed.  The bytes
# are compared, as $(...) and bats' run drop trailing line feeds.
write_error_is() {
	printf 'maxcase: write error: %s\n' "$2" >"$1.want"
	cmp -s "$1.want" "$1" || { echo "standard error, want \"$(cat "$1.want")\" and one line feed; got:"; od -c "$1" | head; return 1; }
}

# exit_statuses: sets complete and failed to the statuses that the shell
# sees for a complete run and a failed write, and failure to what the failed
# write said; and signals to the other ways a run ends, a line each, the
# signal and the status that the shell sees: a reader that stops early, a
# file-size limit reached (100 KiB, with no core file).  For a document's
# list of them; the failure tests check each against its meaning.
exit_statuses() {
	local stopped limited
	"$MAXCASE" >/dev/null && complete=0 || complete=$?
	failure=$("$MAXCASE" 2>&1 >/dev/full) && failed=0 || failed=$?
	stopped=$("$BASH" -c 'env --default-signal=PIPE "$BASH" -c "exec \"\$MAXCASE\"" | head -n 1 >/dev/null
		echo "${PIPESTATUS[0]}"')
	# Where a signal ends it, the shell says so; maxcase does not.
	limited=$("$BASH" -c 'ulimit -c 0 -f 100
		env --default-signal=XFSZ "$BASH" -c "exec \"\$MAXCASE\"" >"$1"; echo $?' \
		_ "$BATS_TEST_TMPDIR/limited" 2>/dev/null)
	rm -f "$BATS_TEST_TMPDIR/limited"
	signals=$(for status in "$stopped" "$limited"; do
		if ((status > 128)); then echo "SIG$(kill -l $((status - 128))) $status"; else echo "status $status"; fi
	done)
}

# need COMMAND PACKAGE: COMMAND is a prerequisite of the tests; the case
# fails, naming the package that brings it, where it is missing.
need() {
	command -v "$1" >/dev/null || { echo "$1 is missing: install the package $2"; return 1; }
}

# path_without NAME...: PATH with no command NAME on it.  Each folder that
# has one is replaced by a folder of links to everything else in it (in
# plain_tmp, as CMake may run a command from it); the
# folders keep their order, as a command may look further along PATH for
# the program it stands for (ccache's c++ finds the compiler so).
path_without() {
	local dir name path= without
	IFS=: read -ra dirs <<<"$PATH"
	for dir in "${dirs[@]}"; do
		for name; do
			[ -e "$dir/$name" ] || continue
			new_folder without "$(plain_tmp)/path.XXXXXX" || return
			ln -s "$dir"/* "$without/" && (cd "$without" && rm -f -- "$@") || return
			dir=$without
			break
		done
		path+=${path:+:}$dir
	done
	echo "$path"
}

# left_out PATH [DIR]: PATH is one that dpkg leaves out when it installs a
# package, by a path-exclude line in DIR/dpkg.cfg or DIR/dpkg.cfg.d/*
# (DIR is $dpkg_config, or /etc/dpkg, unless told) that no later
# path-include takes back, as slim container images have for translations,
# manual pages and groff's files.  Prints the line that decides, and the
# file that it is in.
left_out() {
	local dir=${2:-${dpkg_config:-/etc/dpkg}} file line pattern decided= said=
	for file in "$dir/dpkg.cfg" "$dir"/dpkg.cfg.d/*; do
		[ -f "$file" ] || continue
		while IFS= read -r line; do
			[[ $line =~ ^[[:space:]]*(path-(ex|in)clude)[[:space:]=]+([^[:space:]]+) ]] || continue
			pattern=${BASH_REMATCH[3]}
			# dpkg matches as fnmatch does without FNM_PATHNAME: "*"
			# takes "/" too, as it does in [[ ]].
			# shellcheck disable=SC2053
			[[ $1 == $pattern ]] || continue
			decided=${BASH_REMATCH[2]} said="$line, in $file"
		done <"$file"
	done
	[ "$decided" = ex ] && echo "$said"
}

# need_file PATH PACKAGE: the file PATH, which PACKAGE installs, is there.
# The case fails where it is missing, naming PACKAGE, and skips where dpkg
# was told to leave it out, naming the line that did and the cure.
need_file() {
	local why
	[ ! -e "$1" ] || return 0
	why=$(left_out "$1") || { echo "$1 is missing: install the package $2"; return 1; }
	skip "$1 is left out by dpkg ($why): remove that line and reinstall $2 (apt-get install --reinstall $2)"
}

# need_man: man, and the groff that it formats pages with, complete; where
# groff cannot format, its device description (DESC) is what is missing.
need_man() {
	need man man-db || return
	need groff groff-base || return
	! groff -Tutf8 </dev/null >/dev/null 2>&1 || return 0
	[[ $(groff --version 2>/dev/null) =~ version\ ([0-9.]+) ]] ||
		{ echo "groff cannot format a page, and does not tell its version"; return 1; }
	need_file "/usr/share/groff/${BASH_REMATCH[1]}/font/devutf8/DESC" groff-base || return
	echo "groff cannot format a page: $(groff -Tutf8 </dev/null 2>&1)"
	return 1
}

# as_is: what runs a program through env (env NAME=VALUE "${as_is[@]}"
# PROGRAM ARG...) even where the program's path has a "=" in it, as a build
# folder under release=1.0/ gives, which env alone takes for a setting.
as_is=("$BASH" -c 'exec "$@"' as_is)

# need_strace: as need, and a machine that refuses to let strace trace (no
# ptrace) skips the case instead.
need_strace() {
	need strace strace || return
	strace -o /dev/null true 2>/dev/null || skip "strace cannot trace a process here"
}

# need_terminal: the case skips where no pseudo-terminal can be opened.
need_terminal() {
	need script bsdutils || return
	script -qec true /dev/null </dev/null >/dev/null 2>&1 ||
		skip "cannot open a pseudo-terminal here"
}

# stdio_buffer FILE: the size of the buffer that the C library gives a stream
# on FILE (a path, or - for standard input): the preferred block size that
# stat reports for it where that is below BUFSIZ, 8 KiB, and BUFSIZ where it
# is not (a tmpfs with huge pages says 2 MiB, NFS and ZFS say more).
stdio_buffer() {
	local block
	block=$(stat -c %o "$1") || return
	if ((block > 0 && block < 8192)); then echo "$block"; else echo 8192; fi
}

# roff_text LINE: the text that a line of a manual page's source sets: its
# request (.B, .BR, ...) and its font changes aside, each escape as the
# character that it stands for.
roff_text() {
	sed -E 's/^\.[A-Za-z]{1,2}( |$)//; s/\\f(\[[^]]*\]|\(..|.)//g; s/\\-/-/g;
		s/\\\(aq/'"'"'/g; s/\\\(dq/"/g; s/\\\(lq/“/g; s/\\\(rq/”/g; s/\\[&%]//g; s/\\ / /g; s/\\e/\\/g' <<<"$1"
}

# page_name: the NAME line of the manual page, as its source gives it
# ("maxcase - ..."), which whatis and apropos show.
page_name() {
	roff_text "$(sed -n '/^\.SH NAME$/{n;p;q}' "$MAXCASE_SOURCE_DIR/man/maxcase.1.in")"
}

# words TEXT: TEXT with every run of blanks and line feeds made one space,
# as a message or a page is wrapped to fit its width.
words() {
	tr -s ' \n' '  ' <<<"$1"
}

# message TEXT PATH...: the words of TEXT, a message, without the paths that
# a case put in it: each PATH, and its real path, is taken out wherever it
# stands, longest first, so that a check for a word in the message never
# finds it in the name of a folder (a checkout under gcc-multilib-test/,
# say).
message() {
	local text path paths=()
	text=$(words "$1")
	shift
	for path; do paths+=("$path" "$(realpath -m "$path")"); done
	while IFS= read -r path; do
		path=$(words "$path")
		path=${path% }
		[ -z "$path" ] || text=${text//"$path"/…}
	done < <(printf '%s\n' "${paths[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
	printf '%s\n' "$text"
}
