# The A/B values module and its test panel.
target_sources(kestro_framework PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ab_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ab_parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hard_ab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_abtest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_ab_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_ab_data_change_ui.cpp)
