#!/usr/bin/env bats
# maxcase ships as one 32-bit x86 executable that needs nothing at run time.

load helpers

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
