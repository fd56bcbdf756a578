kinlark_add_benchmark(bench_register bench_register.cpp)
# It fills its register under the store, through the data layer's internal headers.
target_link_libraries(bench_register PRIVATE kinlark_database_internals)
