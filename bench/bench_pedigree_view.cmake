kinlark_add_benchmark(bench_pedigree_view bench_pedigree_view.cpp pedigree_view_opening.cpp closed_population.cpp
    closed_population.h)
