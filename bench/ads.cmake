clanwood_bench(bench_ads SOURCES ${CMAKE_CURRENT_LIST_DIR}/ads_bench.cpp LIBS clanwood_game kestro_framework)
target_include_directories(bench_ads PRIVATE ${PROJECT_SOURCE_DIR})
