#!/usr/bin/env bats
# Installs pointed the ways that users and packagers point them: a relative
# prefix or DESTDIR, "..", a symbolic link, --strip, the generator's install
# target, absolute folders set when configuring, one that fails part way.
# Each finishes, puts maxcase and its page where CMake puts them, gives them
# and each folder that it makes modes that let everyone use them, and
# leaves every folder that was there as it was.  The README's own installs
# are the documents group's.

load helpers
load checkout

# One build, configured with the default prefix, for every case to install
# from.
setup_file() {
	setup_work
	export built=$work
	checkout "$built/src"
	build "$built/src" "$built/build"
}

# Where the setup stopped before it made the folder, there is none to
# remove, and bats shows why it stopped.
teardown_file() {
	[ -z "${built:-}" ] || rm -rf "$built"
}

# folders DIR NAME: fills the associative array NAME with each folder under
# DIR, DIR itself included, and its mode and its owner ("755 root:root").  A
# path may hold any character but a line feed: find gives it last.
folders() {
	local -n into=$2
	local line dir
	into=()
	while IFS= read -r line; do
		dir=${line#* * }
		into[$dir]=${line%" $dir"}
	done < <(cd "$1" && find . -type d -printf '%m %u:%g %p\n')
}

@test "each way of pointing an install finishes, with modes for everyone, and leaves the folders that were there as they were" {
	export B=$built/build PATH="$(dirname "$CMAKE_COMMAND"):$PATH"
	page=$B/maxcase.1
	bad=
	# Each row: what it is, what is there before (run first, under the
	# same umask), the install, which must finish within the time limit
	# and succeed, and where maxcase and its page land, from the row's
	# own folder.
	while IFS='|' read -r row before install bin man; do
		here=$(mktemp -d "$work/row.XXXXXX")
		(cd "$here" && umask 077 && eval "$before") || { bad+="$row: the set-up failed"$'\n'; continue; }
		declare -A was=() now=()
		folders "$here" was
		status=0
		(cd "$here" && umask 077 && timeout -k 5 15 "$BASH" -c "$install") </dev/null >"$here.log" 2>&1 || status=$?
		if [ "$status" -eq 124 ]; then
			bad+="$row: did not finish within 15 s: $install"$'\n'
			continue
		elif [ "$status" -ne 0 ]; then
			bad+="$row: status $status: $install: $(cat "$here.log")"$'\n'
			continue
		fi
		[ -f "$here/$bin/maxcase" ] && [ -f "$here/$man/maxcase.1" ] ||
			{ bad+="$row: not in $bin and $man: $(cd "$here" && find . -type f)"$'\n'; continue; }
		modes=$(stat -c %a "$here/$bin/maxcase" "$here/$man/maxcase.1" | paste -sd ' ')
		[ "$modes" = "755 644" ] || bad+="$row: maxcase and its page have modes $modes"$'\n'
		said=$(same_document "$here/$bin/maxcase") || bad+="$row: $said"$'\n'
		cmp -s "$page" "$here/$man/maxcase.1" || bad+="$row: the page is not the one built"$'\n'
		# Each folder that was there has the mode and owner that it had,
		# and each one that the install made has mode 755.
		folders "$here" now
		for dir in "${!now[@]}"; do
			mode=${now[$dir]}
			if [ -n "${was[$dir]-}" ]; then
				[ "${was[$dir]}" = "$mode" ] || bad+="$row: $dir was ${was[$dir]}, is $mode"$'\n'
			else
				[ "${mode%% *}" = 755 ] || bad+="$row: the install made $dir with mode $mode"$'\n'
			fi
		done
	done <<-'TABLE'
		a relative prefix||cmake --install "$B" --prefix dist|dist/bin|dist/share/man/man1
		a relative prefix with spaces and a #||cmake --install "$B" --prefix "my tools #1"|my tools #1/bin|my tools #1/share/man/man1
		destination folders there already, with modes of their own|mkdir -p dist/bin dist/share/man/man1 && chmod 2775 dist/bin && chmod 700 dist/share/man/man1|cmake --install "$B" --prefix dist|dist/bin|dist/share/man/man1
		a relative DESTDIR with an absolute prefix||DESTDIR=pkg cmake --install "$B" --prefix /usr|pkg/usr/bin|pkg/usr/share/man/man1
		a DESTDIR ending in /||DESTDIR="$PWD/pkg/" cmake --install "$B" --prefix /usr|pkg/usr/bin|pkg/usr/share/man/man1
		the prefix /, under a DESTDIR||DESTDIR="$PWD/pkg" cmake --install "$B" --prefix /|pkg/bin|pkg/share/man/man1
		the generator's install target, under a DESTDIR||DESTDIR="$PWD/pkg" cmake --build "$B" --target install|pkg/usr/local/bin|pkg/usr/local/share/man/man1
		a prefix with .. over a folder of mode 700|mkdir tools|cmake --install "$B" --prefix "$PWD/tools/new/../maxcase"|tools/maxcase/bin|tools/maxcase/share/man/man1
		a relative prefix through a symbolic link, then ..|mkdir -p real/deep && ln -s real/deep link|cmake --install "$B" --prefix link/../opt|real/opt/bin|real/opt/share/man/man1
		--strip|mkdir usr|cmake --install "$B" --prefix "$PWD/usr" --strip|usr/bin|usr/share/man/man1
		absolute folders set when configuring, under a DESTDIR|build "$built/src" abs -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=/usr/bin -DCMAKE_INSTALL_MANDIR=/usr/share/man|DESTDIR=pkg cmake --install abs|pkg/usr/bin|pkg/usr/share/man/man1
		an install that fails part way, then one that succeeds|mkdir dist && touch dist/share|cmake --install "$B" --prefix dist >failed.log 2>&1 && exit 1; grep -q "CMake Error" failed.log && rm dist/share && cmake --install "$B" --prefix dist|dist/bin|dist/share/man/man1
	TABLE
	[ -z "$bad" ] || { printf '%s' "$bad"; return 1; }
}
