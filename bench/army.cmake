clanwood_bench(bench_army SOURCES ${CMAKE_CURRENT_LIST_DIR}/army_bench.cpp LIBS clanwood_game)
target_include_directories(bench_army PRIVATE ${PROJECT_SOURCE_DIR})
