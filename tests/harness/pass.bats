#!/usr/bin/env bats
# A fixture of the harness group: every case passes.

@test "passes" {
	true
}
