# Whole-process start-up: the host's start-up classes in a probe that ends at the first painted
# home screen (or Animals list), next to a minimal Qt Widgets program that ends at its first paint.
kinlark_add_benchmark(bench_startup bench_startup.cpp startup_register.cpp startup_register.h)
add_executable(startup_probe startup_probe.cpp first_paint_exit.h list_watch.h list_scroll.h)
target_link_libraries(startup_probe PRIVATE KinlarkHost)
add_executable(minimal_window minimal_window.cpp first_paint_exit.h)
target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
add_dependencies(bench_startup startup_probe minimal_window)
target_compile_definitions(bench_startup PRIVATE
    STARTUP_PROBE="$<TARGET_FILE:startup_probe>" MINIMAL_WINDOW="$<TARGET_FILE:minimal_window>")
