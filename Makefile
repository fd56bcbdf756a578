# The two commands: `make run` and `make test`. Everything else is a detail behind them.
JOBS ?= 2

# The compiler cache (when installed) is shared between clones and build folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
CTEST_FLAGS ?= --output-on-failure

.PHONY: run test test-asan bench fuzz deps build clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset ci -G Ninja >/dev/null
	cmake --build build/ci -j$(JOBS)

run: build
	@bash scripts/run.sh build/ci/src/host/kinlark

test: build
	cd build/ci && QT_QPA_PLATFORM=offscreen ctest $(CTEST_FLAGS)

test-asan: deps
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

bench: deps
	cmake --preset bench -G Ninja >/dev/null
	cmake --build build/bench -j$(JOBS)

clean:
	rm -rf build
