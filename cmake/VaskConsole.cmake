# Everything the game can see lies below 4 GB: the program image is linked non-PIE at
# 0x10000000 and console memory is mapped at its fixed addresses at run time.
# AddressSanitizer's shadow covers 0x80000000, so such binaries never get sanitizers.
function(vask_console_binary target)
  target_compile_options(${target} PRIVATE -fno-pie)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/vask_brk_anchor.c)
  target_link_options(${target} PRIVATE -no-pie -Wl,-Ttext-segment=0x10000000
                      -Wl,--section-start=.vask_brk_anchor=0xE0010000)
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE OFF)
  set_property(TARGET ${target} PROPERTY VASK_CONSOLE_BINARY ON)
endfunction()

# Libraries whose code ends up in console binaries are built without PIE so that their
# globals can be given to the game as 32-bit addresses.
function(vask_console_library target)
  target_compile_options(${target} PRIVATE -fno-pie)
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE OFF)
endfunction()

# An instrumented library hands the sanitizers' runtime to every program that links it
# (a benchmark of the studio core, say), so that none is left with unresolved checks. A
# library that console binaries link must stay uninstrumented: give it an instrumented copy.
function(vask_sanitize target)
  get_property(console TARGET ${target} PROPERTY VASK_CONSOLE_BINARY)
  if(VASK_SANITIZE AND NOT console)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} INTERFACE -fsanitize=address,undefined)
    else()
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
  endif()
endfunction()
