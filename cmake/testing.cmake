# qev_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program per folder, and one ctest entry that runs it whole
# (or a few: shards of a program that runs long, and its cases on each
# mounted volume; see below):
# `ctest -R <name>` runs one program, and a failing case is named in the
# program's output ("[  FAILED  ] Suite.Case"). Cases run in one process
# here; a case that needs a fresh process starts a child of its own.
#
# Two guards name what the output alone would not: a case that runs longer
# than QEV_CASE_TIMEOUT seconds (600 by default) ends its program with its
# name (tests/support/case_watchdog.cpp), and the program runs under
# tests/support/run_test_program.sh, which fails it when it exits before its
# run ended, even with status 0. ctest's TIMEOUT stays above the case limit.
#
# The program compiles as a few unity sources: the test sources are heavy
# with GoogleTest's templates, which each source would otherwise parse and
# instantiate again. A test source's file-local names must therefore be
# unique within its program. There is no precompiled header: with the
# sanitizers and debug information it is over 100 MB per program, and a
# unity source compiled over it took as long as one that parses the headers.
set(QEV_TEST_UNITY_BATCH 8 CACHE STRING "Test sources compiled together in one unity source")

function(qev_add_test name)
  if(NOT QEV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} qev_test_support qev_case_watchdog GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QEV_TEST_UNITY_BATCH})
  # Tables of cases leave the fields they do not need to their defaults.
  # g++ 12, optimising, warns of bounds inside its own std::string when the
  # tests join strings (a false alarm of that release); the libraries keep
  # every warning.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
  endif()
  if(QEV_FUZZ)
    # In the fuzz build the libraries are optimised and carry libFuzzer's
    # coverage; the tests' own code needs neither, and compiles several
    # times faster without them. It keeps the sanitizers.
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=fuzzer-no-link)
  endif()
  list(LENGTH T_SOURCES sources)
  set(command sh ${PROJECT_SOURCE_DIR}/tests/support/run_test_program.sh $<TARGET_FILE:${name}>)
  # Cases that work on a volume the test command mounts are named by a
  # GoogleTest filter per volume (QEV_TEST_ON_EXFAT_<name>, ..._FAT_...,
  # ..._NTFS_..., positive patterns only, set where the program's folder is
  # declared). They run as entries of their own, <name>_exfat, <name>_fat,
  # <name>_ntfs, each holding its volume's lock: two programs side by side
  # on one FUSE volume have stopped its driver. Different volumes may be
  # used at once. The program's other entries leave those cases out, and
  # every entry names the volume it holds (QEV_VOLUME_HELD), so that a
  # mounted case no filter picks fails rather than run unlocked
  # (tests/support/mounted_volume.h).
  set(volume_cases)
  foreach(volume exfat fat ntfs)
    string(TOUPPER ${volume} upper)
    if(DEFINED QEV_TEST_ON_${upper}_${name})
      set(filter ${QEV_TEST_ON_${upper}_${name}})
      add_test(NAME ${name}_${volume} COMMAND ${command})
      set_tests_properties(${name}_${volume} PROPERTIES TIMEOUT 1800 COST ${sources} RESOURCE_LOCK qev_volume_${volume}
        ENVIRONMENT "GTEST_FILTER=${filter};QEV_VOLUME_HELD=${volume}")
      list(APPEND volume_cases ${filter})
    endif()
  endforeach()
  set(rest "QEV_VOLUME_HELD=none")
  if(volume_cases)
    list(JOIN volume_cases ":" excluded)
    list(APPEND rest "GTEST_FILTER=-${excluded}")
  endif()
  # A program whose cases run long (QEV_TEST_SHARDS_<name>, set where its
  # folder is declared) is several ctest entries <name>_0, <name>_1, ...,
  # each a shard of its other cases by GoogleTest's own sharding, so that
  # the cores share it; `ctest -R <name>` still runs it whole.
  set(shards 1)
  if(DEFINED QEV_TEST_SHARDS_${name})
    set(shards ${QEV_TEST_SHARDS_${name}})
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${name} COMMAND ${command})
    # The larger programs start first, so that two cores end together.
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800 COST ${sources} ENVIRONMENT "${rest}")
  else()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}_${index} COMMAND ${command})
      set_tests_properties(${name}_${index} PROPERTIES TIMEOUT 1800 COST ${sources}
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};${rest}")
    endforeach()
  endif()
endfunction()
