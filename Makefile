# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test build build-asan deps bench

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DPIXMINT_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer, which stop at
# the first fault. The real-window tests are left out there: the X libraries are not ours.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DPIXMINT_WERROR=ON -DPIXMINT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@scripts/prepare-sprites.sh $(BUILD)
	cd sprites && ../$(BUILD)/editor/pixmint

test: build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE e2e

bench: build
	$(BUILD)/bench/pixmint_bench
