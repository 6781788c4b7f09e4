clanwood_bench(bench_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LIBS kestro_framework platform_assets clanwood_setup)
target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})
