# The consent module and its flow screens.
target_sources(kestro_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gdpr_flow_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdpr_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quick_link_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_consent.cpp)
