# End-to-end tests in DOSBox: a Python script that runs its own DOSBox, folder and display, so that these tests run
# in parallel with the rest.
#
#   add_dosbox_test(<name> <script> [<argument>...] [DOSBOX_X] [TIMEOUT <seconds>] [ENVIRONMENT <NAME=value>...])
#
# runs <script> (relative to the calling CMakeLists) with Debian's python3 and the arguments, labelled `dosbox`,
# with a time limit of 180 seconds unless TIMEOUT says otherwise. With DOSBOX_X the script's machines are DOSBox-X
# instead (QUORVA_EMULATOR=dosbox-x, see tests/dosbox/README.md) and the label is `dosboxx`. That emulator is the
# `emulators` npm package, installed by the build (target dosboxx_emulator) into ${DOSBOXX_EMULATORS} at the version
# and checksum of tests/dosbox/emulators/package-lock.json.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/DosProgram.cmake)

find_program(DOSBOXX_NODE NAMES node nodejs REQUIRED)
find_program(DOSBOXX_NPM NAMES npm REQUIRED)
set(DOSBOXX_PACKAGE ${DOS_SOURCE_ROOT}/tests/dosbox/emulators CACHE INTERNAL "")
set(DOSBOXX_PREFIX ${CMAKE_BINARY_DIR}/emulators CACHE INTERNAL "")
set(DOSBOXX_EMULATORS ${DOSBOXX_PREFIX}/node_modules/emulators CACHE INTERNAL "The package the DOSBox-X tests run")
add_custom_command(
  OUTPUT ${DOSBOXX_PREFIX}/installed.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DOSBOXX_PREFIX}
  COMMAND ${CMAKE_COMMAND} -E copy ${DOSBOXX_PACKAGE}/package.json ${DOSBOXX_PACKAGE}/package-lock.json
          ${DOSBOXX_PREFIX}
  COMMAND ${DOSBOXX_NPM} ci --prefix ${DOSBOXX_PREFIX} --ignore-scripts --no-audit --no-fund
  COMMAND ${CMAKE_COMMAND} -E touch ${DOSBOXX_PREFIX}/installed.stamp
  DEPENDS ${DOSBOXX_PACKAGE}/package.json ${DOSBOXX_PACKAGE}/package-lock.json
  COMMENT "Installing DOSBox-X (npm package emulators) for the tests"
  VERBATIM)
add_custom_target(dosboxx_emulator ALL DEPENDS ${DOSBOXX_PREFIX}/installed.stamp)

function(add_dosbox_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 DOSBOX "DOSBOX_X" "TIMEOUT" "ENVIRONMENT")
  if(NOT DOSBOX_TIMEOUT)
    set(DOSBOX_TIMEOUT 180)
  endif()
  get_filename_component(script ${script} ABSOLUTE)
  add_test(NAME ${name} COMMAND ${DOS_TEST_PYTHON} ${script} ${DOSBOX_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${DOSBOX_TIMEOUT} LABELS dosbox)
  if(DOSBOX_DOSBOX_X)
    list(APPEND DOSBOX_ENVIRONMENT QUORVA_EMULATOR=dosbox-x QUORVA_EMULATORS=${DOSBOXX_EMULATORS}
      QUORVA_NODE=${DOSBOXX_NODE})
    # A test whose two runs both ended in the emulator's own crash is reported as not run (see dosbox.main).
    set_tests_properties(${name} PROPERTIES LABELS dosboxx SKIP_RETURN_CODE 77)
  endif()
  if(DOSBOX_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${DOSBOX_ENVIRONMENT}")
  endif()
endfunction()

