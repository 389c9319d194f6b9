#!/usr/bin/env bats
# A fixture of the harness group: a case skips, then one fails.

@test "skips" {
	skip "what it needs is missing"
}

@test "fails" {
	false
}
