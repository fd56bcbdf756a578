# The two commands: `make run` and `make test`. Everything else is a detail behind them.
JOBS ?= 2

# The compiler cache (when installed) is shared between clones and build folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
CTEST_FLAGS ?= --output-on-failure -j$(JOBS)

.PHONY: run test test-asan bench fuzz package format-check clean

# Without a display there is nothing to show: say so in one line and neither install nor build.
# Otherwise only the application (no tests, no benchmarks), in its own build folder, then start it.
run:
	@if bash scripts/run.sh --check-display; then \
	    bash scripts/install-deps.sh run && \
	    cmake --preset run -G Ninja >/dev/null && \
	    cmake --build build/run -j$(JOBS) && \
	    bash scripts/run.sh build/run/src/host/kinlark; \
	fi

test:
	@bash scripts/install-deps.sh test
	cmake --preset ci -G Ninja >/dev/null
	cmake --build build/ci -j$(JOBS)
	cd build/ci && QT_QPA_PLATFORM=offscreen ctest $(CTEST_FLAGS)

test-asan:
	@bash scripts/install-deps.sh test
	cmake --preset asan -G Ninja >/dev/null
	cmake --build build/asan -j$(JOBS)
	cd build/asan && QT_QPA_PLATFORM=offscreen ctest $(CTEST_FLAGS)

# Every fuzz target for FUZZ_SECONDS seconds each, from its seed corpus under fuzz/corpus/.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake --preset fuzz -G Ninja >/dev/null
	cmake --build build/fuzz -j$(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

bench:
	@bash scripts/install-deps.sh bench
	cmake --preset bench -G Ninja >/dev/null
	cmake --build build/bench -j$(JOBS)

# The Debian package kinlark_<version>_amd64.deb, built from the application's build folder.
package:
	@bash scripts/install-deps.sh package
	@cmake --preset run -G Ninja >/dev/null
	cmake --build build/run -j$(JOBS)
	cd build/run && cpack -G DEB
	cp build/run/kinlark_*_amd64.deb .

# Fails when a tracked C++ source differs from what clang-format makes of it.
format-check:
	@bash scripts/install-deps.sh format
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build
