# The toolkit's dialogs: pick lists, picker wheel and table view, text input, alias entry and
# credits, and the pause windows.
target_sources(velbora_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ask_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allow_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/choosers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_windows.cpp)
