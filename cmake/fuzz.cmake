# Fuzz targets (clang's libFuzzer with the address and undefined-behaviour
# sanitizers) and one test per target that fuzzes for FUZZ_SECONDS from the
# seed corpus in tests/fuzz/corpus/<target>, with the keywords of
# tests/fuzz/<target>.dict, writing what it finds to the build folder so
# that the seeds in the repository stay as they are.
#
# With SETUP_FUZZ_COVERAGE the same targets are built with clang's source
# coverage instead of the sanitizers, to replay corpora through them
# (scripts/fuzz.sh --coverage).
set(FUZZ_SECONDS 60 CACHE STRING "Seconds each fuzz test runs")
option(SETUP_FUZZ_COVERAGE "Fuzz targets with source coverage, for replaying corpora" OFF)
if(SETUP_FUZZ_COVERAGE)
  set(FUZZ_CORE_FLAGS -fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping)
  set(FUZZ_FLAGS -fsanitize=fuzzer -fprofile-instr-generate -fcoverage-mapping)
else()
  set(FUZZ_CORE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  set(FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
                 -fno-omit-frame-pointer)
endif()

add_library(fuzzcore STATIC ${PORTABLE_SOURCES} ${POSIX_SOURCES})
target_include_directories(fuzzcore PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(fuzzcore PUBLIC ${FUZZ_CORE_FLAGS})
target_compile_options(fuzzcore PRIVATE ${SETUP_WARNINGS})

enable_testing()
file(GLOB FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(file ${FUZZ_TARGETS})
  get_filename_component(name ${file} NAME_WE)
  add_executable(${name} ${file})
  target_link_libraries(${name} PRIVATE fuzzcore)
  target_compile_options(${name} PRIVATE ${FUZZ_FLAGS} ${SETUP_WARNINGS})
  target_link_options(${name} PRIVATE ${FUZZ_FLAGS})
  set(found ${CMAKE_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${found})
  add_test(NAME fuzz_${name}
           COMMAND ${name} -max_total_time=${FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                   -dict=${CMAKE_SOURCE_DIR}/tests/fuzz/${name}.dict -print_final_stats=1
                   ${found} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600)
endforeach()
