find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET_BENCH REQUIRED IMPORTED_TARGET bullet)
clanwood_bench(bench_physics SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp
  LIBS platform_physics PkgConfig::BULLET_BENCH)
clanwood_bench(bench_physics_removal SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_removal_bench.cpp
  LIBS platform_physics)
