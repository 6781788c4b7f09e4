clanwood_bench(bench_crowd SOURCES ${CMAKE_CURRENT_LIST_DIR}/crowd_bench.cpp LIBS clanwood_game)
target_include_directories(bench_crowd PRIVATE ${PROJECT_SOURCE_DIR})
