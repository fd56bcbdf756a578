kinlark_add_benchmark(bench_pedigree bench_pedigree.cpp)
# It fills its database under the stores, through the data layer's internal headers.
target_link_libraries(bench_pedigree PRIVATE kinlark_database_internals)
