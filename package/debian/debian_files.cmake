# Run by cpack after it has installed the project into its staging folder, before it builds the Debian package:
# the man pages compressed (gzip -9n, no name or date inside, so the same pages give the same bytes) and
# /usr/share/doc/quorva/ with the copyright file and the compressed changelog.
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1")
foreach(page IN LISTS staged)
  execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB usr LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/quorva")
list(GET usr 0 share)
get_filename_component(share ${share} DIRECTORY)
set(doc ${share}/doc/quorva)
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${QUORVA_DEBIAN_COPYRIGHT} ${doc}/copyright)
file(COPY_FILE ${QUORVA_DEBIAN_CHANGELOG} ${doc}/changelog)
execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
