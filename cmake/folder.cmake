# Headers are included by path from the repository root: every library
# makes the root available to itself and to what links it, and lists in its
# link libraries only the layers below it (scripts/check_layers.sh checks).

# qev_uses(<service folders...>)
# The service folders (paths from the repository root) whose headers the
# sources of the calling folder include: scripts/check_layers.sh refuses an
# include of any other folder and a loop among these lists. Nothing is built
# from it; the list is kept as a global property for whoever wants it.
function(qev_uses)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
  string(REPLACE "/" "_" key ${folder})
  set_property(GLOBAL PROPERTY QEV_USES_${key} ${ARGN})
endfunction()

# qev_layer_part(<target> LAYER <layer library> SOURCES <files...> [LIBS <targets...>])
# The objects of one folder (or part of one) that belong to a layer library:
# folders that call each other by design are one layer and one library.
# LIBS are the libraries below the layer that the part uses; the layer
# library links them too.
function(qev_layer_part target)
  cmake_parse_arguments(P "" "LAYER" "SOURCES;LIBS" ${ARGN})
  add_library(${target} OBJECT ${P_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${P_LIBS})
  target_sources(${P_LAYER} PRIVATE $<TARGET_OBJECTS:${target}>)
  target_link_libraries(${P_LAYER} PUBLIC ${P_LIBS})
endfunction()

# qev_folder_library(<target> [LAYER <layer library>] [LIBS <targets...>]
#                    [TEST_LIBS <targets...>] [EXCLUDE <files...>])
# Every .cpp in the calling folder and its service sub-folders (but the
# EXCLUDEd ones): a static library
# of its own, or, with LAYER, a part of that layer library. When the folder
# has a tests/ directory, one GoogleTest program of every *_test.cpp in it,
# linked with the library (the layer library for a part).
function(qev_folder_library target)
  cmake_parse_arguments(F "" "LAYER" "LIBS;TEST_LIBS;EXCLUDE" ${ARGN})
  # The folder's own sources and those of its service sub-folders; tests/
  # and a sub-folder that builds something of its own are not among them. A
  # sub-folder whose CMakeLists.txt only declares its qev_uses list is one
  # of the folder's services.
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB subdirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(sub ${subdirs})
    get_filename_component(name ${sub} NAME)
    if(NOT IS_DIRECTORY ${sub} OR name STREQUAL "tests")
      continue()
    endif()
    if(EXISTS ${sub}/CMakeLists.txt)
      file(READ ${sub}/CMakeLists.txt text)
      string(REGEX REPLACE "#[^\n]*" "" text "${text}")
      string(REGEX REPLACE "qev_uses\\([^)]*\\)" "" text "${text}")
      string(STRIP "${text}" text)
      if(NOT text STREQUAL "")
        continue()
      endif()
      include(${sub}/CMakeLists.txt)
    endif()
    file(GLOB sub_sources CONFIGURE_DEPENDS ${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  foreach(excluded ${F_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(F_LAYER)
    qev_layer_part(${target} LAYER ${F_LAYER} SOURCES ${sources} LIBS ${F_LIBS})
    set(library ${F_LAYER})
  else()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${F_LIBS})
    set(library ${target})
  endif()
  if(QEV_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    if(tests)
      qev_add_test(${target}_tests SOURCES ${tests} LIBS ${library} ${F_TEST_LIBS})
    endif()
  endif()
endfunction()
