#!/usr/bin/env bats
# .ci/run, as CI runs it: it installs the packages that the README names and
# the machine lacks, as root or through sudo, then runs the README's test
# command.  Each run is made by a user of a user namespace of its own, root
# or another, so that .ci/run learns who runs it from the system, however
# it asks; the package tools, sudo, cmake and ctest stand in.  Where no such
# namespace can be had (a chroot, an unshare without --map-user), it skips.

load helpers
load checkout
load documents

# The README and the guide run as the documents group runs them, for the
# packages that their blocks install; not where the cases skip.
setup_file() {
	# The documents that .ci/run is held to are run to be read, never
	# rewritten.
	unset MAXCASE_REWRITE
	export NO_NAMESPACE=
	if ! unshare --help 2>/dev/null | grep -q -- --map-user; then
		NO_NAMESPACE="$(unshare --version 2>/dev/null | head -n 1) has no --map-user, to map a user into a namespace"
	elif ! unshare --user --map-user=1000 --map-group=1000 true 2>/dev/null; then
		NO_NAMESPACE="a user namespace cannot be had here"
	else
		run_documents
	fi
}

teardown_file() {
	[ -z "${docs:-}" ] || rm -rf "$docs"
}

setup() {
	setup_work
	path="$work/bin:$(dirname "$CMAKE_COMMAND"):$PATH"
	need unshare util-linux
	[ -z "$NO_NAMESPACE" ] || skip "$NO_NAMESPACE"
}

@test ".ci/run installs what the README names and the machine lacks, as root or through sudo, then runs the README's test command" {
	# .ci/run in a copy of its own, with stand-ins: dpkg tells the
	# architecture, dpkg-query gives every package one status ("install ok
	# installed", say) or knows none, sudo and apt-get are the documents'
	# own, cmake and ctest note where they ran and what they were asked,
	# cmake the compiler too, and ctest exits with the status that it is
	# told.
	mkdir -p "$work/ci/.ci" "$work/readme" "$work/bin"
	cp "$MAXCASE_SOURCE_DIR/.ci/run" "$work/ci/.ci/run"
	cp "$docs/stand-ins/sudo" "$docs/stand-ins/apt-get" "$work/bin/"
	stand_in dpkg 'echo "$ARCH"'
	stand_in dpkg-query '[ -n "$INSTALLED" ] && echo "$INSTALLED"'
	stand_in cmake 'mkdir -p build && echo "cmake $* in ${PWD#"$TOP"} with CXX=$CXX" >>"$LOG"'
	stand_in ctest 'echo "ctest $* in ${PWD#"$TOP"}" >>"$LOG"; exit "${TESTS:-0}"'
	nosudo=$(PATH=$path path_without sudo)

	# What the README installs, and the test command that it gives, run
	# with these stand-ins.  The guide's cross compiler stands for g++ and
	# g++-multilib where there is no x86: the packages that the guide's
	# section installs whose blocks built with it.  On i386 the native g++
	# needs no multilib.
	readme_packages=$(packages "$docs"/readme.*/log/apt)
	[ -n "$readme_packages" ] || { echo "the README installs no package: $(sed '$d' "$docs/readme.said")"; return 1; }
	cross=$(sections guide log -name cross)
	[ -n "$cross" ] || { echo "no section of the guide builds maxcase with the cross compiler, i686-linux-gnu-g++: $(sed '$d' "$docs/guide.said")"; return 1; }
	suite=$(suite_blocks "$readme") || { echo "$suite"; return 1; }
	run_sh "the README's test command" "$work/readme" "$suite" "$work/readme.out" \
		PATH="$path" LOG="$work/readme.log" TOP="$work/readme" CXX=
	declare -A want=(
		[amd64]=$readme_packages
		[i386]=$(grep -vx g++-multilib <<<"$readme_packages")
		[arm64]=$({ grep -vxe g++ -e g++-multilib <<<"$readme_packages"; packages "$cross/log/apt"; } | sort -u))
	# Each run: the architecture, the user, whether sudo is on PATH, the
	# packages' status (half-installed and config-files, of a package
	# removed but for its configuration, are missing too) and the status
	# that the tests exit with; who must install the packages ("-" for no
	# one, or "refused" where no one can), and the compiler the build is
	# told to use.
	declare -A dpkg_status=([missing]= [installed]="install ok installed"
		[half-installed]="install ok half-installed" [config-files]="deinstall ok config-files")
	bad=
	while read -r arch as sudo packages tests by cxx; do
		log="$work/ci.log"
		mkdir -p "$work/ci.apt"
		rm -f "$log" "$work/ci.apt/apt"
		dirs=$path
		[ "$sudo" = sudo ] || dirs=$nosudo
		# The user is the namespace's, as the system tells it to any
		# program; the apt-get stand-in is told it too, as AS, and sudo's
		# stand-in tells it 0.
		run env -u CXX PATH="$dirs" ARCH="$arch" INSTALLED="${dpkg_status[$packages]}" TESTS="$tests" \
			LOG="$log" STAND_IN_LOG="$work/ci.apt" STAND_IN_ROOT="$work/ci.root" TOP="$work/ci" \
			unshare --user --map-user="$as" --map-group="$as" \
			"$BASH" -c 'AS=$(id -u) exec "$BASH" "$1"' as "$work/ci/.ci/run" </dev/null
		row="$arch as $as, $sudo, $packages, tests exit $tests"
		if [ "$by" = refused ]; then
			[ "$status" -eq 1 ] && [ ! -e "$log" ] && [ ! -e "$work/ci.apt/apt" ] ||
				bad+="$row: status $status: $(cat "$log" 2>/dev/null)"$'\n'
			for package in ${want[$arch]}; do
				[[ "$output" == *" $package "* ]] || bad+="$row: $package is not named: $output"$'\n'
			done
			continue
		fi
		[ "$status" -eq "$tests" ] || bad+="$row: status $status: $output"$'\n'
		apt=$(cat "$work/ci.apt/apt" 2>/dev/null) || apt=
		if [ "$by" = - ]; then
			[ ! -e "$work/ci.apt/apt" ] || bad+="$row: apt-get ran: $apt"$'\n'
		else
			[ "$(sed -n 1p <<<"$apt")" = "$by update" ] || bad+="$row: not an update first, by $by: $apt"$'\n'
			[ "$(grep -c " install " <<<"$apt")" -eq 1 ] && grep -q "^$by install " <<<"$apt" ||
				bad+="$row: not one install, by $by: $apt"$'\n'
			[ "$(packages "$work/ci.apt/apt")" = "${want[$arch]}" ] ||
				bad+="$row: installs $(packages "$work/ci.apt/apt" | paste -sd ' '), not $(paste -sd ' ' <<<"${want[$arch]}")"$'\n'
		fi
		# Then the README's test command, as written.
		said=$(diff <(sed "s/with CXX=\$/&${cxx#-}/" "$work/readme.log") "$log") ||
			bad+="$row: not the README's test command: $said"$'\n'
	done <<-'TABLE'
		amd64 0 nosudo missing 0 0 -
		amd64 1000 sudo missing 0 0 -
		amd64 1000 nosudo missing 0 refused -
		amd64 1000 nosudo installed 0 - -
		amd64 1000 nosudo installed 8 - -
		amd64 0 nosudo half-installed 0 0 -
		amd64 0 nosudo config-files 0 0 -
		arm64 0 nosudo missing 0 0 i686-linux-gnu-g++
		i386 0 nosudo missing 0 0 -
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
