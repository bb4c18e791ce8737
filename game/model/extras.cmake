# The model's extras: world events, the developer batch run and its analysis, the rule engine.
target_sources(velbora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strategy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch.cpp
)
