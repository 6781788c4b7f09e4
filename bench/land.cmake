clanwood_bench(bench_land SOURCES ${CMAKE_CURRENT_LIST_DIR}/land_bench.cpp LIBS clanwood_setup)
target_include_directories(bench_land PRIVATE ${PROJECT_SOURCE_DIR})
