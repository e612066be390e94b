# AddressSanitizer and UBSan for the game library and the unit tests (./test runs the unit suite
# a second time in such a build). Any undefined behaviour stops the test that hits it.
option(KELVORA_SANITIZE "Build the game library and the unit tests with ASan and UBSan" OFF)

function(kelvora_sanitize target)
  if(KELVORA_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer
                                            -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()
