kinlark_add_benchmark(bench_csv bench_csv.cpp)
# It fills its register under the store, through the data layer's internal headers.
target_link_libraries(bench_csv PRIVATE kinlark_database_internals)
