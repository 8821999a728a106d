# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench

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
