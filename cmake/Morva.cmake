# Helpers shared by every folder's build file.

# morva_test(NAME SOURCES a.cpp b.cpp LIBS x y [PROPERTIES k v ...]): one GoogleTest executable
# registered with CTest; PROPERTIES go to each of its tests.
function(morva_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT MORVA_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # The sanitizer build optimises the code under test; the tests' own long bodies build three
  # times faster unoptimised and run about as fast.
  if(MORVA_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Case names come from the test tables; the printed parameter values would only add noise.
  # Password hashes in tests take a small work factor: every fixture logs in.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES NO_PRETTY_TYPES
    PROPERTIES ENVIRONMENT "MORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    ENVIRONMENT_MODIFICATION "MORVA_SERVER_PASSWORD_ITERATIONS=set:1000" ${ARG_PROPERTIES})
endfunction()

# morva_bench(NAME SOURCES ... LIBS ...): one Google Benchmark program. With the tests built it is
# also a test (label "bench") that runs every benchmark once, as briefly as it can: a benchmark
# that breaks fails the test command; its times mean nothing there.
function(morva_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT MORVA_BENCH)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY MORVA_BENCHES ${name})
  if(MORVA_TESTS)
    add_test(NAME ${name}.breve COMMAND ${name} --benchmark_min_time=0)
    set_tests_properties(${name}.breve PROPERTIES LABELS bench
      ENVIRONMENT "MORVA_BENCH_BREVE=1;MORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# morva_layer(NAME DIR LIBS ...): a shared library from every .cpp of a folder (and its internal/).
function(morva_layer name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/internal/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# morva_layer_tests(NAME DIR LIBS ...): one test executable from every .cpp of a test folder.
function(morva_layer_tests name dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(lib ${ARG_LIBS})
    if(NOT TARGET ${lib})
      return()
    endif()
  endforeach()
  morva_test(${name} SOURCES ${srcs} LIBS ${ARG_LIBS})
endfunction()
