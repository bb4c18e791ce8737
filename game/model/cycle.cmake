# The decade cycle: one country's step, catastrophes and treaties, the coordinator, the end of
# the game and the model's side of the decade start.
target_sources(velbora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/calculations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catastrophes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decade_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/end_game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/turns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils_calculate.cpp
)
