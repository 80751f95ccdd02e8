# ASan + UBSan for the test configuration. The plug-in module and every program
# that loads it are built the same way, so the runtime is shared.
# The fuzz targets need every object with libFuzzer's coverage besides the
# sanitizers; the rest of the build then takes the sanitizer configuration.
if(QEV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QEV_FUZZ needs clang (libFuzzer)")
  endif()
  set(QEV_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(QEV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
