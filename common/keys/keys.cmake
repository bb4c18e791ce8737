# The hardware keys: the back key and the desktop screenshot key.
target_sources(velbora_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/back_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot.cpp)
