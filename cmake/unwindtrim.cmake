# Dead inline functions out of SETUP.EXE.
#
# The PE linker's default script keeps every .eh_frame input, and each
# unwind record points at its function, so --gc-sections keeps every
# function that has a record: nearly all of them. An inline or template
# function (a link-once section) has its record, and its landing-pad
# table, in sections of its own, named after it. So a probe link first,
# identical but for a script that does not keep .eh_frame by force: the
# inline functions it drops are those nothing but their own record
# reaches. The program's link then discards those records and tables
# (cmake/unwindtrim.py writes the script). The ordinary functions' records
# are in each object's shared .eh_frame: the link runs on copies of the
# objects without the records of the functions the probe dropped
# (cmake/unwindlink.py), so that those functions, and the inline ones only
# they called, go as well; the copies also hold the records of the live
# inline functions, which come with a common header each, beside the
# shared ones. A function reached by anything else keeps its record.
#
#   setup_trim_unwind(<program> <probe>)  the probe: an executable target
#   with the program's sources and libraries, made by the caller.

execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE ld_verbose
                RESULT_VARIABLE ld_result)
string(FIND "${ld_verbose}" "==================================================" script_begin)
string(FIND "${ld_verbose}" "==================================================" script_end REVERSE)
string(FIND "${ld_verbose}" "KEEP(*(.eh_frame*))" keep_rule)
if(NOT ld_result EQUAL 0 OR script_begin LESS 0 OR script_end LESS_EQUAL script_begin
   OR keep_rule LESS 0)
  message(FATAL_ERROR "${CMAKE_LINKER} --verbose shows no default script that keeps "
                      ".eh_frame; cmake/unwindtrim.cmake needs a look.")
endif()
math(EXPR script_begin "${script_begin} + 50")
math(EXPR script_length "${script_end} - ${script_begin}")
string(SUBSTRING "${ld_verbose}" ${script_begin} ${script_length} ld_script)
string(REPLACE "KEEP(*(.eh_frame*))" "*(.eh_frame*)" probe_script "${ld_script}")
set(SETUP_PROBE_SCRIPT ${CMAKE_BINARY_DIR}/unwindprobe.ld)
file(CONFIGURE OUTPUT ${SETUP_PROBE_SCRIPT} CONTENT "${probe_script}" @ONLY)
file(REAL_PATH ${CMAKE_LINKER} linker_file)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${linker_file})

find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(setup_trim_unwind program probe)
  set(map ${CMAKE_BINARY_DIR}/${probe}.map)
  set(trim ${CMAKE_BINARY_DIR}/${program}-unwindtrim.ld)
  # The probe is never run: its exceptions would find no records.
  target_link_options(${probe} PRIVATE -Wl,--gc-sections -Wl,-T,${SETUP_PROBE_SCRIPT}
                      -Wl,-Map=${map})
  set_property(TARGET ${probe} APPEND PROPERTY LINK_DEPENDS ${SETUP_PROBE_SCRIPT})
  add_custom_command(OUTPUT ${trim}
                     COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/unwindtrim.py ${map} ${trim}
                     DEPENDS ${probe} ${CMAKE_SOURCE_DIR}/cmake/unwindtrim.py
                     COMMENT "Unwind records of dead inline functions")
  add_custom_target(${program}_unwindtrim DEPENDS ${trim})
  add_dependencies(${program} ${program}_unwindtrim)
  target_link_options(${program} PRIVATE -Wl,-T,${trim})
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${trim})
  # The link runs on copies of the objects without the records of the dead
  # ordinary functions and with those of the live inline ones in the shared
  # .eh_frame (cmake/unwindlink.py).
  set_property(TARGET ${program} PROPERTY CXX_LINKER_LAUNCHER
               ${CMAKE_COMMAND} -E env SETUP_AR=${CMAKE_AR} ${Python3_EXECUTABLE}
               ${CMAKE_SOURCE_DIR}/cmake/unwindlink.py ${map} ${CMAKE_BINARY_DIR}/${program}-unwind --)
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/cmake/unwindlink.py)
endfunction()
