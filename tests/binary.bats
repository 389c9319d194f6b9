#!/usr/bin/env bats
# maxcase ships as one 32-bit x86 executable that needs nothing at run time.

load helpers

setup() {
	need readelf binutils
}

@test "an ELF 32-bit executable for Intel 80386" {
	run -0 readelf --file-header "$MAXCASE"
	[[ "$output" =~ Class:\ +ELF32 ]]
	[[ "$output" =~ Machine:\ +Intel\ 80386 ]]
	[[ "$output" =~ Type:\ +EXEC ]]
}

@test "no program interpreter and no shared libraries" {
	run -0 readelf --program-headers "$MAXCASE"
	[[ ! "$output" =~ INTERP ]]
	run -0 readelf --dynamic "$MAXCASE"
	[[ ! "$output" =~ NEEDED ]]
}

@test "runs on Linux 3.2 or later" {
	# The C library records the oldest kernel it supports in the binary.
	run -0 readelf --notes "$MAXCASE"
	[[ "$output" =~ OS:\ Linux,\ ABI:\ ([0-9]+)\.([0-9]+)\. ]]
	major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]}
	echo "oldest kernel: $major.$minor"
	((major < 3 || (major == 3 && minor <= 2)))
}
