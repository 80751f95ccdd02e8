# The plug-in module: the plug-in's objects (plugin/, target plugin_objects)
# plus the toolkit's static libraries, exporting only what its version script
# names. module_statics hands the table of the toolkit's static set-up
# (btk_statics) to the runner at load, and runs the tear-down at unload.
set(QEV_PLUGIN_SOURCES ${CMAKE_SOURCE_DIR}/plugin/module/module_statics.cpp)

# Relative relocations packed into a bitmap where the linker can: the
# loader then walks a few kilobytes instead of some 300 KB of entries.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QEV_HAS_PACK_RELATIVE_RELOCS)

# Each function and datum in its own section, so that the module's link can
# place what a load runs and writes together (plugin/module/load_layout.ld):
# a load then touches a few pages of code instead of some seventy. Only for
# the builds whose speed counts; elsewhere the layout's names match nothing.
if(NOT QEV_SANITIZE AND NOT QEV_FUZZ)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
set(QEV_MODULE_LAYOUT ${CMAKE_SOURCE_DIR}/plugin/module/load_layout.ld)

# qev_add_module(<target> VERSION_SCRIPT <map> [SOURCES <extra sources>])
function(qev_add_module target)
  cmake_parse_arguments(M "" "VERSION_SCRIPT" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${QEV_PLUGIN_SOURCES} ${M_SOURCES} $<TARGET_OBJECTS:plugin_objects>
    $<TARGET_OBJECTS:binding_exports>)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    PREFIX "lib")
  target_link_libraries(${target} PRIVATE btk_statics binding_api binding_startup
    $<TARGET_PROPERTY:plugin_objects,INTERFACE_LINK_LIBRARIES>)
  target_link_options(${target} PRIVATE -Wl,--version-script=${M_VERSION_SCRIPT} -Wl,-T,${QEV_MODULE_LAYOUT})
  if(NOT QEV_SANITIZE AND NOT QEV_FUZZ)
    # The link's map lists every input section and where it went:
    # scripts/check_load_layout.py reads it to find layout lines that name
    # nothing any more.
    target_link_options(${target} PRIVATE -Wl,-Map=$<TARGET_FILE:${target}>.map)
  endif()
  if(QEV_HAS_PACK_RELATIVE_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  if(NOT QEV_SANITIZE)
    # Sanitizer runtimes resolve from the loading program, so only plain
    # builds can insist on a fully resolved module.
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${M_VERSION_SCRIPT} ${QEV_MODULE_LAYOUT})
endfunction()
