kinlark_add_benchmark(bench_breeding bench_breeding.cpp closed_population.cpp closed_population.h)
# It fills its register under the store, through the data layer's internal headers.
target_link_libraries(bench_breeding PRIVATE kinlark_database_internals)
