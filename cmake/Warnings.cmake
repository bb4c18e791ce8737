# Compiler flags shared by every target of the project.

# Results of the economic model must not depend on whether the compiler fuses a*b+c.
add_compile_options(-ffp-contract=off -Wall -Wextra)
if(VELBORA_WERROR)
  add_compile_options(-Werror)
endif()
if(VELBORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Attaches a library to its layer: the folder above the project root is the include root,
# so code includes "engine/runtime/timers.h", "common/...", "game/model/...".
function(velbora_layer target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
