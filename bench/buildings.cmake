clanwood_bench(bench_buildings SOURCES ${CMAKE_CURRENT_LIST_DIR}/buildings_bench.cpp LIBS clanwood_game)
