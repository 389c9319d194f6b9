# Shared by the test files that configure and build copies of the project.

: "${MAXCASE_SOURCE_DIR:?set MAXCASE_SOURCE_DIR to the source tree}"
: "${MAXCASE_GENERATOR:?set MAXCASE_GENERATOR to a single-config CMake generator}"
: "${CMAKE_COMMAND:=cmake}"
: "${CTEST_COMMAND:=ctest}"

# The copies are configured with a single-config generator this machine has,
# whatever CMAKE_GENERATOR the caller's environment names, and with the
# compiler under test.  A case that wants another one passes -G, or sets
# CXX.
export CMAKE_GENERATOR=$MAXCASE_GENERATOR
export CXX=${MAXCASE_CXX:?set MAXCASE_CXX to the C++ compiler as a command}

# Each case works in $work, a new folder under MAXCASE_SCRATCH: what it
# builds or stands in is run from there, and TMPDIR may be mounted noexec.
setup_work() {
	: "${MAXCASE_SCRATCH:?set MAXCASE_SCRATCH to a folder programs can run from}"
	new_folder work "$MAXCASE_SCRATCH/case.XXXXXX"
}

setup() {
	setup_work
}

teardown() {
	[ -z "${work:-}" ] || rm -rf "$work"
	remove_case_files
}

# stand_in NAME SCRIPT: a command NAME in $work/bin, to put first on PATH,
# that runs the shell script SCRIPT.
stand_in() {
	mkdir -p "$work/bin"
	printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
	chmod +x "$work/bin/$1"
}

# checkout DIR: a copy of the source tree in DIR, all of it but its version
# control and the build folders in it (those that hold a CMakeCache.txt),
# links to build folders elsewhere (a build folder on a scratch disk)
# included.  A read-only source tree gives read-only copies, which could be
# neither built in nor deleted, so the copy is made writable.
checkout() {
	local link links=()
	while IFS= read -r -d '' link; do
		links+=("--exclude=$link")
	done < <(cd "$MAXCASE_SOURCE_DIR" && find . -path ./.git -prune -o -type l -exec test -e {}/CMakeCache.txt \; -print0)
	mkdir -p "$1"
	(
		set -o pipefail
		tar -C "$MAXCASE_SOURCE_DIR" --no-wildcards --exclude=./.git --exclude-tag-all=CMakeCache.txt "${links[@]}" -cf - . |
			tar -C "$1" -xf -
	) || return
	chmod -R u+w "$1"
}

# build SOURCE BINARY [CMAKE-ARG...]: configure and build, quietly unless it fails.
build() {
	local src=$1 bin=$2
	shift 2
	"$CMAKE_COMMAND" -S "$src" -B "$bin" -DBUILD_TESTING=OFF "$@" >"$bin.log" 2>&1 &&
		"$CMAKE_COMMAND" --build "$bin" >>"$bin.log" 2>&1 ||
		{ cat "$bin.log"; return 1; }
}

# need_mappable: the case skips where the compiler cannot take $work out of
# the debug information, as the prefix maps split at a path's first "=".
need_mappable() {
	[[ $work != *=* ]] ||
		skip "the compiler cannot take $work out of the debug information, as its path has a \"=\""
}

# names_no_folder FILE DIR: the bytes of FILE, a binary that was built, hold
# neither DIR's path nor its real path.
names_no_folder() {
	local path
	for path in "$2" "$(realpath "$2")"; do
		! LC_ALL=C grep -qaF -- "$path" "$1" || { echo "$1 names $path"; return 1; }
	done
}

# in_build BINARY CMD...: run CMD in the build folder BINARY, as ctest
# before 3.20 can only be run there.
in_build() {
	(cd "$1" && shift && "$@")
}
