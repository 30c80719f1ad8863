# Building real-mode DOS programs (small-model MZ executables) from the same source tree as the host build.
#
#   add_dos_library(<name> SOURCES <src>... [KERNEL_SOURCES <src>...] [LIBRARIES <dos library>...])
#
# compiles the DOS half of a subsystem once per build: its sources (paths relative to the calling CMakeLists) into
# objects under ${CMAKE_BINARY_DIR}/dos-objects, kept with the DOS libraries it builds on as properties of the target
# <name>, which builds the objects.
#
#   add_dos_program(<name> OUTPUT <FILE.EXE> SOURCES <src>... [LIBRARIES <dos library>...] [KERNEL_SOURCES <src>...])
#
# compiles the program's own sources with g++ -m16 for real mode (no host flags, no sanitizers), links them with the
# objects of its libraries (and of theirs, each once) and the DOS start-up and machine seam of platform/dos, and writes
# ${DOS_OUTPUT_DIRECTORY}/<FILE.EXE>. Every build prints the program's size report; a code or data segment over
# 64 KiB fails it. The target <name> builds with `all`; its property DOS_EXECUTABLE holds the file's path, e.g.
# $<TARGET_PROPERTY:quorva_exe,DOS_EXECUTABLE> in a test's command line, DOS_SYMBOLS its link's symbol table
# (nm output: offsets in the code or data segment) and DOS_ELF the linked ELF file, which keeps the relocations.
#
# Memory image (cmake/dos_program.ld): CS:0 starts with the kernel region, then ResidentBoundary (paragraph
# aligned), then the rest of the code; DS = SS is the next paragraph after the code and holds the data, bss, the
# 5,096-byte stack and the 25,600-byte heap. The kernel region holds the .text of KERNEL_SOURCES (a program's or a
# library's) and every section named .kernel or .kernel.* of any source (for data that has to stay resident, reached
# through CS). A function in section .boundary starts exactly at ResidentBoundary. Sources compile with QUORVA_DOS
# defined; a caller may append its own flags to DOS_COMPILE_FLAGS before adding a program, for that program's own
# sources. Header changes recompile what includes them (depfiles).
include_guard(GLOBAL)
get_filename_component(DOS_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_program(DOS_CXX NAMES g++ REQUIRED)
find_program(DOS_LD NAMES ld REQUIRED)
find_program(DOS_OBJCOPY NAMES objcopy REQUIRED)
find_program(DOS_NM NAMES nm REQUIRED)
# The DOSBox tests and the build's own tests are Python scripts; Debian's python3 first.
find_program(DOS_TEST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(DOS_TEST_PYTHON NAMES python3 REQUIRED)

set(DOS_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/dos CACHE PATH "Where the DOS programs are written")
set(DOS_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_program.ld)
set(DOS_COMPILE_FLAGS
  -m16 -march=i386 -std=c++17 -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-unwind-tables -nostdlib -Os -mregparm=3 -fomit-frame-pointer -fno-pic -fno-pie -fno-stack-protector
  -fno-threadsafe-statics -fno-use-cxa-atexit -fno-builtin -fno-tree-loop-distribute-patterns -ffunction-sections
  -fdata-sections -malign-data=abi -fno-delete-null-pointer-checks --param=min-pagesize=0 -mpreferred-stack-boundary=2
  -Wall -Wextra -Wshadow -Wcast-align -Wundef -DQUORVA_DOS=1 -I${DOS_SOURCE_ROOT})
if(QUORVA_WERROR)
  list(APPEND DOS_COMPILE_FLAGS -Werror)
endif()
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/mzimage ${CMAKE_BINARY_DIR}/cmake/mzimage)

# Compiles each of `sources` into `work`/<path below the tree><suffix>; the objects' paths go to `out`.
function(_dos_compile_all name sources suffix work out)
  set(objects "")
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${DOS_SOURCE_ROOT} ${source})
    set(object ${work}/${relative}${suffix})
    if(NOT object IN_LIST objects)
      _dos_compile(${name} ${source} ${object})
      list(APPEND objects ${object})
    endif()
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

function(add_dos_library name)
  cmake_parse_arguments(PARSE_ARGV 1 DOS "" "" "SOURCES;KERNEL_SOURCES;LIBRARIES")
  set(work ${CMAKE_BINARY_DIR}/dos-objects)
  _dos_compile_all(${name} "${DOS_KERNEL_SOURCES}" .kernel.o ${work} kernel_objects)
  _dos_compile_all(${name} "${DOS_SOURCES}" .o ${work} objects)
  add_custom_target(${name} DEPENDS ${kernel_objects} ${objects})
  set_target_properties(${name} PROPERTIES DOS_KERNEL_OBJECTS "${kernel_objects}" DOS_OBJECTS "${objects}"
                                           DOS_LIBRARIES "${DOS_LIBRARIES}")
endfunction()

# The libraries `libraries` build on, each once, a library before its bases (to `out_libraries`), and their kernel
# objects and other objects in that order (to `out_kernel` and `out_objects`).
function(_dos_library_objects libraries out_libraries out_kernel out_objects)
  set(seen "")
  set(kernel "")
  set(objects "")
  set(pending ${libraries})
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST seen)
      continue()
    endif()
    if(NOT TARGET ${library})
      message(FATAL_ERROR "DOS library ${library} is not defined (add_dos_library) before its first use")
    endif()
    list(APPEND seen ${library})
    get_target_property(own_kernel ${library} DOS_KERNEL_OBJECTS)
    get_target_property(own ${library} DOS_OBJECTS)
    get_target_property(bases ${library} DOS_LIBRARIES)
    list(APPEND kernel ${own_kernel})
    list(APPEND objects ${own})
    list(APPEND pending ${bases})
  endwhile()
  list(REMOVE_DUPLICATES kernel)
  list(REMOVE_DUPLICATES objects)
  set(${out_libraries} ${seen} PARENT_SCOPE)
  set(${out_kernel} ${kernel} PARENT_SCOPE)
  set(${out_objects} ${objects} PARENT_SCOPE)
endfunction()

# Compiles one source into `object` (a path) for program `name`.
function(_dos_compile name source object)
  get_filename_component(directory ${object} DIRECTORY)
  file(RELATIVE_PATH shown ${DOS_SOURCE_ROOT} ${source})
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${DOS_CXX} ${DOS_COMPILE_FLAGS} -MD -MF ${object}.d -MT ${object} -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS ${name}: ${shown}"
    VERBATIM)
endfunction()

function(add_dos_program name)
  cmake_parse_arguments(PARSE_ARGV 1 DOS "" "OUTPUT" "SOURCES;LIBRARIES;KERNEL_SOURCES")
  if(NOT DOS_OUTPUT OR NOT DOS_SOURCES)
    message(FATAL_ERROR "add_dos_program(${name}): OUTPUT and SOURCES are required")
  endif()
  _dos_library_objects("${DOS_LIBRARIES}" libraries library_kernel_objects library_objects)
  get_target_property(base_objects quorva_dos_base DOS_OBJECTS)
  list(APPEND libraries quorva_dos_base)
  list(APPEND library_objects ${base_objects})
  list(REMOVE_DUPLICATES library_objects)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.dos)
  _dos_compile_all(${name} "${DOS_KERNEL_SOURCES}" .kernel.o ${work} kernel_objects)
  set(own_sources "")
  foreach(source IN LISTS DOS_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${DOS_SOURCE_ROOT} ${source})
    if(NOT ${CMAKE_BINARY_DIR}/dos-objects/${relative}.o IN_LIST library_objects)
      list(APPEND own_sources ${source})
    endif()
  endforeach()
  _dos_compile_all(${name} "${own_sources}" .o ${work} own_objects)
  set(objects ${kernel_objects} ${library_kernel_objects} ${own_objects} ${library_objects})

  set(elf ${work}/${name}.elf)
  set(image ${work}/${name}.bin)
  set(symbols ${work}/${name}.sym)
  set(exe ${DOS_OUTPUT_DIRECTORY}/${DOS_OUTPUT})
  add_custom_command(
    OUTPUT ${exe} ${elf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIRECTORY}
    COMMAND ${DOS_LD} -m elf_i386 -nostdlib -z noexecstack --no-warn-rwx-segments --no-check-sections
            --gc-sections --emit-relocs -T ${DOS_LINKER_SCRIPT} -Map=${work}/${name}.map -o ${elf} ${objects}
    COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${image}
    COMMAND ${DOS_NM} ${elf} > ${symbols}
    COMMAND mzimage ${DOS_OUTPUT} ${image} ${symbols} ${exe}
    DEPENDS ${objects} ${DOS_LINKER_SCRIPT} mzimage
    COMMENT "DOS ${name}: linking ${DOS_OUTPUT}"
    VERBATIM)
  add_custom_target(${name} ALL
    COMMAND mzimage --report ${DOS_OUTPUT} ${symbols}
    DEPENDS ${exe}
    VERBATIM)
  add_dependencies(${name} ${libraries})
  set_target_properties(${name} PROPERTIES DOS_EXECUTABLE ${exe} DOS_SYMBOLS ${symbols} DOS_ELF ${elf})
endfunction()

# The start-up stub, the machine seam and what g++ expects of a C++ run time; part of every DOS program.
add_dos_library(quorva_dos_base SOURCES
  ${DOS_SOURCE_ROOT}/platform/dos/start.S
  ${DOS_SOURCE_ROOT}/platform/dos/interrupt_call.S
  ${DOS_SOURCE_ROOT}/platform/dos/machine.cpp
  ${DOS_SOURCE_ROOT}/platform/dos/abi.cpp)
