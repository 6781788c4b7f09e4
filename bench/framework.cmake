clanwood_bench(bench_framework SOURCES ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp LIBS kestro_framework)
