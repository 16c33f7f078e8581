# Every folder under src/ (and src/narvel/, src/bostra/) that holds a CMakeLists.txt is
# one component (the tests' folders are added by fe2d_add_test_folders, below); a folder
# without one only groups components (src/bostra/flow/, ...) and is searched in turn.
# They are added in sorted order so that the build does not depend on listing order.
function(fe2d_add_children dir)
  file(GLOB children RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY ${dir}/${child})
      continue()
    elseif(EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    else()
      fe2d_add_children(${dir}/${child})
    endif()
  endforeach()
endfunction()

# fe2d_add_test_folders(dir): adds every folder under DIR that has a CMakeLists.txt (a folder
# without one only groups folders), those with the most test source first. Ninja starts the
# compiles that are ready in the order of its build file, and each test program compiles as
# one file, some for a minute under the sanitizers: taken alphabetically, the build ended on
# the long ones that happened to come last while the other processors stood idle.
function(fe2d_add_test_folders dir)
  set(pending ${dir})
  set(keyed)
  while(pending)
    list(POP_FRONT pending group)
    file(GLOB children LIST_DIRECTORIES true ${group}/*)
    foreach(child IN LISTS children)
      if(NOT IS_DIRECTORY ${child})
        continue()
      elseif(NOT EXISTS ${child}/CMakeLists.txt)
        list(APPEND pending ${child})
        continue()
      endif()
      file(GLOB sources ${child}/*.cpp)
      set(size 0)
      foreach(source IN LISTS sources)
        file(SIZE ${source} bytes)
        math(EXPR size "${size} + ${bytes}")
      endforeach()
      list(APPEND keyed "${size}|${child}")
    endforeach()
  endwhile()
  list(SORT keyed COMPARE NATURAL ORDER DESCENDING)
  foreach(entry IN LISTS keyed)
    string(REGEX REPLACE "^[0-9]+\\|" "" child "${entry}")
    add_subdirectory(${child})
  endforeach()
endfunction()

# The layers are enforced by the include path: no target sees the whole src/ folder. Each
# library NAME has its own include root, <build>/include/NAME, holding a link named by its
# folder's path under src/ (for example include/narvel_mesh/narvel/mesh -> src/narvel/mesh),
# and passes that root on to what links it. So "#include "ffld/card.hpp"" compiles only in a
# target that links ffld; a shared component that includes a program header fails to build.
# With HEADERS, only those headers of the folder are linked (a target that exposes part of a
# folder another target owns).
function(fe2d_expose name scope)
  cmake_parse_arguments(A "" "" "HEADERS" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(rel MATCHES "^\\.\\.")
    message(FATAL_ERROR "fe2d_library ${name}: ${CMAKE_CURRENT_SOURCE_DIR} is not under src/")
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})  # removes the links, never what they point at
  if(A_HEADERS)
    file(MAKE_DIRECTORY ${root}/${rel})
    foreach(h IN LISTS A_HEADERS)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${h} ${root}/${rel}/${h} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  target_include_directories(${name} ${scope} ${root})
endfunction()

# fe2d_library(name [SOURCES ...] [DEPS ...] [HEADERS ...]): one library per component
# folder, static, or header-only when it has no SOURCES. DEPS are what it links (and passes
# on); HEADERS limits what it exposes of its folder.
# With FE2D_UNITY (the default) the sources of a library are compiled in batches of up to 16
# files, each batch one translation unit: the headers are read and their templates compiled
# once per batch instead of once per file. So the file-local names of the files of one
# folder (in an anonymous namespace or static) must differ from one another.
function(fe2d_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;HEADERS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${FE2D_UNITY} UNITY_BUILD_BATCH_SIZE 16)
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(TARGET ${name} PROPERTY FE2D_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY FE2D_LIBRARIES ${name})
  fe2d_expose(${name} ${scope} HEADERS ${A_HEADERS})
  if(A_DEPS)
    target_link_libraries(${name} ${scope} ${A_DEPS})
  endif()
endfunction()

# fe2d_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest program, registered with
# CTest. It sees the headers of what it links and the test helpers under tests/.
# With FE2D_FAST_TESTS (the default) its own sources compile at -Og without debug
# information outside Debug builds: the code under test keeps the build's optimisation, and
# the test sources, mostly assertions and fixtures, compile in well under half the time
# (-Og takes about a third less than -O1 on them and runs them about as fast).
# With FE2D_UNITY_TESTS (the default) all its sources compile as one combined file: GoogleTest's
# and the fixtures' headers are read, and their templates compiled, once per program (one file
# instead of two to five took 20 to 35% off those programs' compile). So the file-local names
# of the test files of one program must differ from one another.
# With FE2D_TEST_PCH GoogleTest's header is compiled once, by the target fe2d_test_headers, and
# every test program reuses that precompiled header (about a second less for each program). The
# test programs must then compile with exactly the options of that target (fe2d_test_options).
function(fe2d_test_options name)
  # GCC takes a test source inside a batch for a header and then warns of every test class
  # built on a fixture of an anonymous namespace; within one program that is harmless.
  if(FE2D_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(FE2D_FAST_TESTS)
    target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og> $<$<NOT:$<CONFIG:Debug>>:-g0>)
  endif()
  # The C++ library is named right after GoogleTest's: the standard string members GoogleTest
  # calls are then taken from it, and never pull in the first library archive that happens to
  # hold an instance of them (with the object's other references, e.g. the flow driver's, whose
  # program variants a test does not link).
  target_link_libraries(${name} PRIVATE GTest::gtest stdc++)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# The target that precompiles the tests' common header (called once, from tests/, so that it
# takes the options every test there gets).
function(fe2d_test_headers)
  if(FE2D_TEST_PCH)
    add_library(fe2d_test_headers OBJECT ${PROJECT_SOURCE_DIR}/tests/support/test_headers.cpp)
    fe2d_test_options(fe2d_test_headers)
    target_precompile_headers(fe2d_test_headers PRIVATE <gtest/gtest.h>)
  endif()
endfunction()

function(fe2d_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${FE2D_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 0)
  fe2d_test_options(${name})
  if(FE2D_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM fe2d_test_headers)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest_main)
  # OpenBLAS starts a pool of threads as soon as a program loads it, which then yield the
  # processor in a loop; the products run on one thread anyway (the programs themselves restart
  # with the variable set), and under the sanitizers the pool doubles a test's start-up.
  set(environment OPENBLAS_NUM_THREADS=1)
  # Leak detection stays on under the sanitizers, with suppressions that each name a single
  # allocation (the programs that the tests run inherit them).
  if(FE2D_SANITIZE)
    list(APPEND environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-suppressions.txt:print_suppressions=0")
  endif()
  if(FE2D_TEST_BATCHES)
    fe2d_batch_tests(${name} "${A_LABELS}" "${environment}")
  else()
    set(properties "")
    if(A_LABELS)
      list(APPEND properties LABELS "${A_LABELS}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    # The environment is set on the discovered tests by a file ctest reads after theirs:
    # gtest_discover_tests passes its properties on as one list, which would take the second
    # variable (the sanitizers' suppressions) for a property's name and drop it.
    set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${environment_file}"
         "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
  endif()
endfunction()

# With FE2D_TEST_BATCHES a test program's tests reach ctest as a few batches (cmake/
# batch_tests.cmake, after each link) instead of one run of the program per test: each test
# process of the sanitizer build spends about 0.1 s of processor time starting, as long as the
# median test itself. The tests of a batch share the process, so they also run after one
# another in one program. Each batch writes GoogleTest's XML report to Testing/gtest, and its
# filter names its tests (scripts/test.sh compares the two).
function(fe2d_batch_tests name labels environment)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_batches.cmake")
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${include_file}"
    COMMAND "${CMAKE_COMMAND}"
      -D "PROGRAM=$<TARGET_FILE:${name}>" -D "NAME=${name}"
      -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      -D "OUTPUT=${include_file}"
      -D "RESULTS_DIR=${CMAKE_BINARY_DIR}/Testing/gtest"
      -D "COSTS=${PROJECT_SOURCE_DIR}/tests/slow-tests.txt" -D "SECONDS=${FE2D_TEST_BATCH_SECONDS}"
      -D "LABELS=${labels}" -D "ENVIRONMENT=${environment}" -D TIMEOUT=60
      -P "${PROJECT_SOURCE_DIR}/cmake/batch_tests.cmake"
    VERBATIM)
  # ctest reads the batches once the program is built; before that it reports the program as
  # not built.
  set(wrapper "${CMAKE_CURRENT_BINARY_DIR}/${name}_batches_include.cmake")
  file(WRITE "${wrapper}"
    "if(EXISTS [==[${include_file}]==])\n"
    "  include([==[${include_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${wrapper}")
endfunction()

# The shared components: the folders below the program folders (src/narvel, src/bostra with
# its solver driver src/bostra/flow/intfcfs, src/quenby). A library of a shared folder links only
# libraries of shared folders; since linking a library also passes on its include root, this
# keeps the program headers out of shared code as well. Checked once every library exists.
set(FE2D_SHARED_FOLDERS runtime ffld gutil evalexp blas mutil surfs graph_interf)
function(fe2d_check_layers)
  get_property(libraries GLOBAL PROPERTY FE2D_LIBRARIES)
  foreach(lib IN LISTS libraries)
    get_target_property(folder ${lib} FE2D_FOLDER)
    string(REGEX REPLACE "/.*" "" top ${folder})
    if(NOT top IN_LIST FE2D_SHARED_FOLDERS)
      continue()
    endif()
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        continue()
      endif()
      get_target_property(dep_folder ${dep} FE2D_FOLDER)
      if(dep_folder)
        string(REGEX REPLACE "/.*" "" dep_top ${dep_folder})
        if(NOT dep_top IN_LIST FE2D_SHARED_FOLDERS)
          message(FATAL_ERROR "${lib} (src/${folder}) is a shared component and links ${dep} of the "
                              "program folder src/${dep_folder}")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
