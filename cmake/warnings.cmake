# Warnings on for all our code; they are not errors by default so a new
# compiler cannot break CI. QEV_WERROR turns them into errors for a build
# whose compiler is pinned (the test command's clang build).
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

option(QEV_WERROR "Treat compiler warnings as errors" OFF)
if(QEV_WERROR)
  add_compile_options(-Werror)
endif()
