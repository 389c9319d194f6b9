#!/usr/bin/env bats
# A fixture of the harness group: a case passes, then one fails.

@test "passes" {
	true
}

@test "fails" {
	false
}
