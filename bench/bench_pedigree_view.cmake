kinlark_add_benchmark(bench_pedigree_view bench_pedigree_view.cpp pedigree_view_opening.cpp closed_population.cpp
    closed_population.h)
# The opening benchmark fills its database under the store, through the data layer's internal headers.
target_link_libraries(bench_pedigree_view PRIVATE kinlark_database_internals)
