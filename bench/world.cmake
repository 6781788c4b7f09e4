clanwood_bench(bench_world SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp LIBS clanwood_game)
target_include_directories(bench_world PRIVATE ${PROJECT_SOURCE_DIR})
