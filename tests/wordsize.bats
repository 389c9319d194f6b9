#!/usr/bin/env bats
# The document does not depend on the word size it was built for.

load helpers

@test "the same source built for the host's word size writes the same bytes" {
	: "${MAXCASE_HOST:?set MAXCASE_HOST to the host build of maxcase}"
	need readelf binutils
	need getconf libc-bin
	# A build of its own, for the word size of the programs that this
	# host runs, unless the compiler, with the flags that the build was
	# given, builds 32-bit programs only: a cross compiler for 32-bit x86
	# does, and so does any with -m32 in CXXFLAGS and LDFLAGS.
	[ ! "$MAXCASE_HOST" -ef "$MAXCASE" ] && ! cmp -s "$MAXCASE_HOST" "$MAXCASE" ||
		{ echo "$MAXCASE_HOST is the shipped binary"; return 1; }
	host_class=$(readelf --file-header "$MAXCASE_HOST" | awk '$1 == "Class:" { print $2 }')
	word_size=$(getconf LONG_BIT)
	if [ "$host_class" != "ELF$word_size" ]; then
		# What the compiler targets as the build runs it.
		run -0 $MAXCASE_CXX $MAXCASE_CXX_FLAGS -dM -E -x c++ /dev/null
		[ "$host_class" = ELF32 ] && [[ $output =~ "#define __i386__ 1" ]] ||
			{ echo "$MAXCASE_HOST is $host_class, on a $word_size-bit host, by $MAXCASE_CXX $MAXCASE_CXX_FLAGS"; return 1; }
		skip "$MAXCASE_CXX with the build's flags ($MAXCASE_CXX_FLAGS) builds 32-bit x86 programs only: there is no other word size to compare with"
	fi
	same_document "$MAXCASE_HOST"
}
