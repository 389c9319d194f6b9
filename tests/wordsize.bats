#!/usr/bin/env bats
# The document does not depend on the word size it was built for.

load helpers

@test "the same source built for the host's word size writes the same bytes" {
	: "${MAXCASE_HOST:?set MAXCASE_HOST to the host build of maxcase}"
	need readelf binutils
	need getconf libc-bin
	# A build of its own, for the word size of the programs that this
	# host runs, unless the compiler builds 32-bit x86 programs only.
	[ ! "$MAXCASE_HOST" -ef "$MAXCASE" ] && ! cmp -s "$MAXCASE_HOST" "$MAXCASE" ||
		{ echo "$MAXCASE_HOST is the shipped binary"; return 1; }
	host_class=$(readelf --file-header "$MAXCASE_HOST" | awk '$1 == "Class:" { print $2 }')
	word_size=$(getconf LONG_BIT)
	if [ "$host_class" != "ELF$word_size" ]; then
		machine=$($MAXCASE_CXX -dumpmachine)
		[ "$host_class" = ELF32 ] && [[ $machine =~ ^i[3-6]86- ]] ||
			{ echo "$MAXCASE_HOST is $host_class, on a $word_size-bit host, by a compiler for $machine"; return 1; }
		skip "$MAXCASE_CXX builds 32-bit programs without -m32 too, as a cross compiler for 32-bit x86 does: there is no other word size to compare with"
	fi
	same_document "$MAXCASE_HOST"
}
