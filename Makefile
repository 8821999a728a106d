# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench bench-window

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DPIXMINT_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/prepare-sprites.sh $(BUILD)
	cd sprites && ../$(BUILD)/editor/pixmint

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/pixmint_bench

# The window host against two painting programs under Xvfb (bench/window/README.md). Measures the
# host probe unless PIXMINT_BENCH_PROGRAM names another binary built with PIXMINT_PRESENT_TRACE.
bench-window: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPIXMINT_PRESENT_TRACE=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	PIXMINT_BENCH_PROGRAM=$${PIXMINT_BENCH_PROGRAM:-$(BENCH_BUILD)/tests/e2e/host_probe} \
	  PIXMINT_BENCH_DATA=$(BENCH_BUILD)/data python3 bench/window/bench_window.py
