add_library(kestro_framework
  ${CMAKE_CURRENT_LIST_DIR}/ads/ad_subscriptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/ads_helper_canvas_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/ads_man.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/banner_ad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/interstitial_ad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/load_retry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads/rewarded_ad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/centralizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clean_string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hard_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/id_keeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kestro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kestro_splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_debug.cpp)
target_include_directories(kestro_framework PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestro_framework PUBLIC platform_core platform_store platform_services platform_ui)
