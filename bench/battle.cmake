clanwood_bench(bench_battle SOURCES ${CMAKE_CURRENT_LIST_DIR}/battle_bench.cpp LIBS clanwood_game)
target_include_directories(bench_battle PRIVATE ${PROJECT_SOURCE_DIR})
