clanwood_bench(bench_player SOURCES ${CMAKE_CURRENT_LIST_DIR}/player_bench.cpp LIBS clanwood_game)
target_include_directories(bench_player PRIVATE ${PROJECT_SOURCE_DIR})
