#!/usr/bin/env bats
# A fixture of the harness group: a case passes, then one skips.

@test "passes" {
	true
}

@test "skips" {
	skip "what it needs is missing"
}
