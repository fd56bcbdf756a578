kinlark_add_benchmark(bench_csv bench_csv.cpp)
target_link_libraries(bench_csv PRIVATE SQLiteCpp)
