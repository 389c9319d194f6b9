# maxcase_test_group(NAME FILE [NEEDS PATH...] [SETTINGS NAME=VALUE...]): the
# bats file FILE as the CTest test NAME, run by run-bats with the settings
# NAME=VALUE as its environment.  Each PATH is a file that the build makes
# and the tests run: where one is missing, run-bats fails at once, naming it
# and the command that builds it (cmake --build, with --config for a
# multi-config generator).  Needs BATS.  run-bats is run by bash, so that a
# source tree whose files cannot be executed (a noexec mount, modes lost in
# a copy) still runs.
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
  cmake_parse_arguments(PARSE_ARGV 2 group "" "" "NEEDS;SETTINGS")
  set(needs "")
  foreach(path IN LISTS group_NEEDS)
    list(APPEND needs --needs ${path})
  endforeach()
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(config --config $<CONFIG>)
  else()
    set(config "")
  endif()
  add_test(NAME ${name} COMMAND ${MAXCASE_BASH} ${MAXCASE_RUN_BATS}
    ${needs} --build ${CMAKE_BINARY_DIR} ${config} ${BATS} ${file} ${group_SETTINGS})
  set_tests_properties(${name} PROPERTIES
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "(^|\n)not ok "
    TIMEOUT 300)
endfunction()
