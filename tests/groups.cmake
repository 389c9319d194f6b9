# maxcase_test_group(NAME FILE [SETTING...]): the bats file FILE as the CTest
# test NAME, run by run-bats with the settings NAME=VALUE as its environment.
# Needs BATS.  A skip shows as "Skipped"; a group that hangs (reading a
# terminal that never answers, say) fails in minutes rather than at CTest's
# default of 25.
set(MAXCASE_RUN_BATS ${CMAKE_CURRENT_LIST_DIR}/run-bats)
function(maxcase_test_group name file)
  add_test(NAME ${name} COMMAND ${MAXCASE_RUN_BATS} ${BATS} ${file} ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endfunction()
