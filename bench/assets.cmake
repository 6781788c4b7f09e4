clanwood_bench(bench_assets SOURCES ${CMAKE_CURRENT_LIST_DIR}/assets_bench.cpp LIBS platform_assets)
