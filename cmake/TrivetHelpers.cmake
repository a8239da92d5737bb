# A plug-in: a MODULE library named as the plug-in, without the "lib" prefix.
function(trivet_add_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${TRIVET_OUTPUT_DIR}
    BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  target_link_libraries(${name} PRIVATE Trivet3D ${ARG_LIBRARIES})
endfunction()

# One test program per *Test.cpp file of a folder; its cases are registered with CTest
# as "<area>.<Suite>.<Case>", each with a time-out (TRIVET_TEST_TIMEOUT seconds unless TIMEOUT
# says more). Areas missing from TRIVET_TEST_AREAS (when it is set) are not built. FAST_UNWIND: the
# programs draw with OpenGL, and AddressSanitizer must unwind allocation stacks by frame pointers
# there (a slow unwind inside llvmpipe's JIT start-up waits on the unwinder lock the JIT holds);
# leak checking stays on.
function(trivet_add_tests folder)
  cmake_parse_arguments(ARG "FAST_UNWIND" "AREA;TIMEOUT" "LIBRARIES" ${ARGN})
  if(TRIVET_TEST_AREAS AND NOT ARG_AREA IN_LIST TRIVET_TEST_AREAS)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${TRIVET_TEST_TIMEOUT})
  endif()
  set(extra_properties)
  if(ARG_FAST_UNWIND)
    # Appended: the later setting wins over the one ./test gives.
    set(extra_properties ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=string_append::fast_unwind_on_malloc=1")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*Test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    string(REPLACE "/" "_" prefix ${folder})
    set(target ${prefix}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE TrivetTestSupport ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET TrivetTestPlugins)
      add_dependencies(${target} TrivetTestPlugins)
    endif()
    gtest_discover_tests(${target} WORKING_DIRECTORY ${TRIVET_OUTPUT_DIR} DISCOVERY_TIMEOUT 60
      TEST_PREFIX "${ARG_AREA}."
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${extra_properties}
        ENVIRONMENT "TRIVET_BIN_DIR=${TRIVET_OUTPUT_DIR};TRIVET_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()
