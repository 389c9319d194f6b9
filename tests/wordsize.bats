#!/usr/bin/env bats
# The document does not depend on the word size it was built for.

load helpers

@test "the same source built for the host's word size writes the same bytes" {
	: "${MAXCASE_HOST:?set MAXCASE_HOST to the host build of maxcase}"
	need readelf binutils
	host_class=$(readelf --file-header "$MAXCASE_HOST" | awk '$1 == "Class:" { print $2 }')
	[ "$host_class" != ELF32 ] ||
		skip "$CXX builds 32-bit programs without -m32 too, as a cross compiler for 32-bit x86 does: there is no other word size to compare with"
	[ "$("$MAXCASE_HOST" | sha256)" = "$DOC_SHA256" ]
}
