# maxcase_test_group(NAME FILE [SETTING...]): the bats file FILE as the CTest
# test NAME, run by run-bats with the settings NAME=VALUE as its environment.
# Needs BATS.  A skip shows as "Skipped".  A "not ok" line in the TAP fails
# the group whatever run-bats exits with, so that its verdict does not rest
# on run-bats alone, which the harness group runs through too.  A group that
# hangs (reading a terminal that never answers, say) fails in minutes
# rather than at CTest's default of 25.
set(MAXCASE_RUN_BATS ${CMAKE_CURRENT_LIST_DIR}/run-bats)
function(maxcase_test_group name file)
  add_test(NAME ${name} COMMAND ${MAXCASE_RUN_BATS} ${BATS} ${file} ${ARGN})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "(^|\n)not ok "
    TIMEOUT 300)
endfunction()
