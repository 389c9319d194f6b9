/*
 * maxcase: write the largest input case of the query program it feeds
 * to standard output.
 *
 * The document is fixed: a header with the two counts, the 1,000,000
 * values of a non-decreasing sequence (every value from 0 to 499,999
 * twice), 1,000,000 queries that each span the whole sequence, and a
 * closing line with both counts zero.  16,777,800 bytes, every run.
 *
 * Arguments, standard input and the environment are not read.
 */

#include <cerrno>
#include <cstdio>
#include <cstring>

int main()
{
	std::puts("1000000 1000000");
	for (int k = 0; k < 1000000; k++)
		std::printf("%d\n", k >> 1);
	for (int k = 0; k < 1000000; k++)
		std::puts("1 1000000");
	std::puts("0 0");

	/*
	 * The stream remembers a failed write, so the calls above go
	 * unchecked.  What is still buffered leaves in fclose, which can
	 * fail too: only when both went well did the whole document get out.
	 */
	bool failed = std::ferror(stdout) != 0;
	int err = errno;
	if (std::fclose(stdout) != 0) {
		failed = true;
		err = errno;
	}
	if (failed) {
		std::fprintf(stderr, "maxcase: write error: %s\n",
		    std::strerror(err));
		return 1;
	}
	return 0;
}
