# Shared by the test files: the binaries under test and the document's digest.

bats_require_minimum_version 1.7.0

: "${MAXCASE:?set MAXCASE to the maxcase binary under test}"

# SHA-256 of the whole document, worked out from its layout alone by a
# generator that shares nothing with maxcase:
#   python3 -c 'import sys; sys.stdout.write("\n".join(["1000000 1000000"]
#     + [str(j // 2) for j in range(1000000)] + ["1 1000000"] * 1000000
#     + ["0 0"]) + "\n")' | sha256sum
DOC_SHA256=f5321ccd79a56bd77dea9df8a409810cf5933879f3a99f3194db7593cd2bd6ea

sha256() {
	sha256sum "$@" | cut -d' ' -f1
}

# same_document CMD...: CMD writes the whole document to standard output.
same_document() {
	"$@" >"$BATS_TEST_TMPDIR/out" || { echo "exit $?: $*"; return 1; }
	[ "$(sha256 "$BATS_TEST_TMPDIR/out")" = "$DOC_SHA256" ] ||
		{ echo "other bytes: $*"; return 1; }
}

# need COMMAND PACKAGE: COMMAND is a prerequisite of the tests; the case
# fails, naming the package that brings it, where it is missing.
need() {
	command -v "$1" >/dev/null || { echo "$1 is missing: install the package $2"; return 1; }
}

# need_strace: as need, and a machine that refuses to let strace trace (no
# ptrace) skips the case instead.
need_strace() {
	need strace strace
	strace -o /dev/null true 2>/dev/null || skip "strace cannot trace a process here"
}
