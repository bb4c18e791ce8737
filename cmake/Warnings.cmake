# Compiler flags shared by every target of the project.

# Results of the economic model must not depend on whether the compiler fuses a*b+c.
add_compile_options(-ffp-contract=off -Wall -Wextra)
if(VELBORA_WERROR)
  add_compile_options(-Werror)
  # GCC 12 at -O3 reports overlapping copies and out-of-range reads inside libstdc++'s own
  # inlined string and vector code (`"literal" + text`, erase from a vector of known contents):
  # false positives of that compiler and level only. They stay warnings there; every other
  # build still fails on them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:Release>:-Wno-error=restrict>
      $<$<CONFIG:Release>:-Wno-error=stringop-overread>)
  endif()
endif()
if(VELBORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # With the sanitizers' instrumentation GCC 12 reports the std::function members of <regex>'s
  # compiler state as maybe-uninitialized: a false positive inside the library header. It stays
  # a warning in this build only; every other build still fails on it.
  if(VELBORA_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Attaches a library to its layer: the folder above the project root is the include root,
# so code includes "engine/runtime/timers.h", "common/...", "game/model/...".
function(velbora_layer target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# The model and the runtime's timers and bus run thousands of times a game in batch runs. At -O3
# the compiler unrolls and vectorises their short fixed-size loops; the results stay the same
# bit for bit (no arithmetic is fused, above, or reassociated). Release is -O3 already.
function(velbora_hot_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O3>)
endfunction()
