# The benchmarks: built with everything else so that they keep compiling, run only by bench/run.
add_library(slimbench_export STATIC bench/export_generator.cpp)
target_include_directories(slimbench_export PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(slimmk_generate_export bench/generate_export_main.cpp)
target_link_libraries(slimmk_generate_export PRIVATE slimbench_export)

# Browsers' own stores with the entries of an export: the export's reader gives them.
add_executable(slimmk_generate_store bench/generate_store_main.cpp bench/store_generator.cpp)
target_link_libraries(slimmk_generate_store PRIVATE slimmk_core slimbench_export)

add_executable(slimmk_bench bench/stages_bench.cpp)
target_link_libraries(slimmk_bench PRIVATE slimmk_core slimbench_export benchmark::benchmark)

add_executable(slimmk_io_floor bench/io_floor_main.cpp)
target_link_libraries(slimmk_io_floor PRIVATE slimmk_core)

add_executable(slimmk_choice_bench bench/choice_bench.cpp)
target_link_libraries(slimmk_choice_bench PRIVATE slimmk_core slimbench_export benchmark::benchmark)
