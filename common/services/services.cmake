# Services of the shared library: the error listener, remote logging and the analytics wrappers.
target_sources(velbora_common_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_flags.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_listener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/service_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/redact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_anal.cpp)
