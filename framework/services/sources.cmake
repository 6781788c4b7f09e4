# The attribution, social, cloud and game-analytics modules.
target_sources(kestro_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/attribution_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloud_sdk_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_analytics_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_analytics_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/social_sdk_man.cpp)
