#!/usr/bin/env bats
# A fixture of the harness group: writes the environment its case starts
# from to the file ENVIRONMENT, one NAME=VALUE a line, then "umask" and the
# mask that it starts with.

@test "writes its environment" {
	{ env; echo "umask $(umask)"; } >"$ENVIRONMENT"
}
