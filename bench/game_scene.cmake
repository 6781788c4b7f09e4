if(TARGET clanwood_game)
  clanwood_bench(bench_game_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_scene_bench.cpp
    LIBS clanwood_game PkgConfig::BULLET_BENCH)
  target_include_directories(bench_game_scene PRIVATE ${PROJECT_SOURCE_DIR})
endif()
