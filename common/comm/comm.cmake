# The request layer, the access values, the developer checks and the comment hooks.
target_sources(velbora_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/comm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/developer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/comments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content.cpp
  ${CMAKE_CURRENT_LIST_DIR}/images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quiz_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search.cpp)
# The topic grid and its page swipe.
target_sources(velbora_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/topic_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swipe.cpp)
