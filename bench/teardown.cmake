clanwood_bench(bench_teardown SOURCES ${CMAKE_CURRENT_LIST_DIR}/teardown_bench.cpp LIBS platform_core)
