clanwood_bench(bench_input_script SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_script_bench.cpp LIBS platform_input)
