kinlark_add_benchmark(bench_data_care bench_data_care.cpp)
# It fills its register under the store, through the data layer's internal headers.
target_link_libraries(bench_data_care PRIVATE kinlark_database_internals)
