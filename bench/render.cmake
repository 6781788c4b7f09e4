if(TARGET platform_render)
  # A plain program, not a Google Benchmark: it times whole window frames.
  add_executable(bench_render_frame ${CMAKE_CURRENT_LIST_DIR}/render_frame_bench.cpp)
  target_link_libraries(bench_render_frame PRIVATE clanwood_game platform_render)
  target_include_directories(bench_render_frame PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_render_frame PRIVATE CLANWOOD_ASSET_DIR="${CLANWOOD_ASSET_DIR}")
endif()
