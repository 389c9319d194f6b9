# maxcase_test_group(NAME FILE [SETTING...]): the bats file FILE as the CTest
# test NAME, run by run-bats with the settings NAME=VALUE as its environment.
# Needs BATS.  run-bats is run by bash, so that a source tree whose files
# cannot be executed (a noexec mount, modes lost in a copy) still runs.
#
# A skip shows as "Skipped": run-bats exits 77 where a case skipped and no
# line says "not ok".  CTest takes 77 for a skip whatever the output says;
# otherwise a "not ok" line in the TAP fails the group whatever run-bats
# exits with, so that the verdict does not rest on run-bats alone.  (The
# harness group, which tests both, is not defined here.)  A group that
# hangs (reading a terminal that never answers, say) fails in minutes
# rather than at CTest's default of 25.
find_program(MAXCASE_BASH bash REQUIRED)
set(MAXCASE_RUN_BATS ${CMAKE_CURRENT_LIST_DIR}/run-bats)
function(maxcase_test_group name file)
  add_test(NAME ${name} COMMAND ${MAXCASE_BASH} ${MAXCASE_RUN_BATS} ${BATS} ${file} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "(^|\n)not ok "
    TIMEOUT 300)
endfunction()
