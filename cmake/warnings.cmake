# Warnings on for all our code; they are not errors so a new compiler cannot break CI.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
