# ASan + UBSan for the test configuration. The plug-in module and every program
# that loads it are built the same way, so the runtime is shared.
if(QEV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
