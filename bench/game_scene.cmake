find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET_GAME_SCENE REQUIRED IMPORTED_TARGET bullet)
clanwood_bench(bench_game_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_scene_bench.cpp
  LIBS clanwood_game PkgConfig::BULLET_GAME_SCENE)
target_include_directories(bench_game_scene PRIVATE ${PROJECT_SOURCE_DIR})
