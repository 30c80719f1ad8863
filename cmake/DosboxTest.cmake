# End-to-end tests in DOSBox: a Python script that runs its own DOSBox, folder and display, so that these tests run
# in parallel with the rest.
#
#   add_dosbox_test(<name> <script> [<argument>...] [TIMEOUT <seconds>] [ENVIRONMENT <NAME=value>...])
#
# runs <script> (relative to the calling CMakeLists) with Debian's python3 and the arguments, labelled `dosbox`,
# with a time limit of 180 seconds unless TIMEOUT says otherwise.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/DosProgram.cmake)

function(add_dosbox_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 DOSBOX "" "TIMEOUT" "ENVIRONMENT")
  if(NOT DOSBOX_TIMEOUT)
    set(DOSBOX_TIMEOUT 180)
  endif()
  get_filename_component(script ${script} ABSOLUTE)
  add_test(NAME ${name} COMMAND ${DOS_TEST_PYTHON} ${script} ${DOSBOX_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${DOSBOX_TIMEOUT} LABELS dosbox)
  if(DOSBOX_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${DOSBOX_ENVIRONMENT}")
  endif()
endfunction()
