# The C runtime of the Windows programs.
#
# SETUP.EXE and the sample installer run from the medium on a retail
# Windows 95, which has CRTDLL.DLL but no msvcrt.dll, so they link against
# CRTDLL. The test programs need more of the runtime than CRTDLL exports
# (GoogleTest and iostreams use dup, fileno, _stat32, _wfopen ...) and stay
# on msvcrt. GCC names the runtime in its built-in "*libgcc:" spec, which
# comes after libstdc++ and libgcc on the link line; a specs file that
# overrides only that entry moves a program to CRTDLL. The entry is taken
# from the compiler itself (-dumpspecs), so the files follow compiler
# updates; configuration runs again when the compiler changes.
#
# Both entries put our libraries right before the runtime, where the
# linker still looks for what libstdc++ and libgcc left unresolved:
#   setupcrt_win95   every program: libgcc's mutexes on Windows 95
#   setupcrt_crtdll  CRTDLL programs: what libstdc++ expects of the runtime
#                    and CRTDLL lacks
# A CRTDLL program that needs a function CRTDLL does not have (<fstream>,
# stat) fails to link: that is the check that it stays loadable.

set(SETUP_CRT_DIR ${CMAKE_BINARY_DIR}/crt)

add_library(setupcrt_win95 STATIC ${CMAKE_SOURCE_DIR}/system/crt/win95_semaphore.c)
add_library(setupcrt_crtdll STATIC ${CMAKE_SOURCE_DIR}/system/crt/crtdll_compat.c)
foreach(lib setupcrt_win95 setupcrt_crtdll)
  set_target_properties(${lib} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY ${SETUP_CRT_DIR})
  target_compile_options(${lib} PRIVATE ${SETUP_WARNINGS})
endforeach()
set(SETUP_CRT_LIBS_msvcrt ${SETUP_CRT_DIR}/libsetupcrt_win95.a)
set(SETUP_CRT_LIBS_crtdll ${SETUP_CRT_DIR}/libsetupcrt_win95.a ${SETUP_CRT_DIR}/libsetupcrt_crtdll.a)
set(SETUP_CRT_TARGETS_msvcrt setupcrt_win95)
set(SETUP_CRT_TARGETS_crtdll setupcrt_win95 setupcrt_crtdll)

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpspecs
                OUTPUT_VARIABLE compiler_specs RESULT_VARIABLE dump_result)
string(REGEX MATCH "\n\\*libgcc:\n[^\n]*" libgcc_entry "\n${compiler_specs}")
string(REGEX REPLACE "^\n\\*libgcc:\n" "" libgcc_entry "${libgcc_entry}")
string(REGEX MATCHALL " -lmsvcrt( |$)" msvcrt_names "${libgcc_entry}")
list(LENGTH msvcrt_names msvcrt_count)
if(NOT dump_result EQUAL 0 OR NOT msvcrt_count EQUAL 1)
  message(FATAL_ERROR "The compiler's *libgcc: spec does not name -lmsvcrt once "
                      "(${CMAKE_CXX_COMPILER} -dumpspecs); cmake/crt.cmake needs a look.")
endif()
file(REAL_PATH ${CMAKE_CXX_COMPILER} compiler_file)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${compiler_file})

foreach(crt msvcrt crtdll)
  string(REPLACE ";" " " libs "${SETUP_CRT_LIBS_${crt}}")
  string(REGEX REPLACE " -lmsvcrt( |$)" " ${libs} -l${crt}\\1" entry "${libgcc_entry}")
  set(SETUP_CRT_SPECS_${crt} ${SETUP_CRT_DIR}/${crt}.specs)
  # Written only when the text changes, so programs relink only then.
  file(CONFIGURE OUTPUT ${SETUP_CRT_SPECS_${crt}} CONTENT "*libgcc:\n${entry}\n\n" @ONLY)
endforeach()

# Links the Windows program target against the C runtime crt (crtdll or
# msvcrt) with our libraries before it.
function(setup_link_crt target crt)
  target_link_options(${target} PRIVATE -specs=${SETUP_CRT_SPECS_${crt}})
  add_dependencies(${target} ${SETUP_CRT_TARGETS_${crt}})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${SETUP_CRT_SPECS_${crt}} ${SETUP_CRT_LIBS_${crt}})
endfunction()
