# Warnings are errors in the project's own code (the game, its tests, tools and benchmarks).
# The set is strict on purpose: conversions, shadowing and casts are where a small game's bugs
# hide.
set(KELVORA_WARNINGS
    -Wall -Wextra -Wpedantic -Werror
    -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Wimplicit-fallthrough)

function(kelvora_warnings target)
  target_compile_options(${target} PRIVATE ${KELVORA_WARNINGS})
endfunction()
