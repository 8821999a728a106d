# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SMOKE_SECONDS ?= 60
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test build build-asan build-fuzz deps deps-fuzz fuzz-smoke fuzz-long bench bench-window \
	configure install deb

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DPIXMINT_WERROR=ON >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer, which stop at
# the first fault. The real-window tests are left out there: the X libraries are not ours.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DPIXMINT_WERROR=ON -DPIXMINT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The readers of outside bytes under libFuzzer (fuzz/README.md); clang only.
deps-fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev

build-fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DPIXMINT_WERROR=ON -DPIXMINT_FUZZ=ON \
	  -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# The committed corpora replayed, then about a minute of fuzzing per target, all side by side.
fuzz-smoke: build-fuzz
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

fuzz-long: build-fuzz
	scripts/fuzz.sh $(FUZZ_BUILD) 600

# Only the editor and its data files, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target pixmint data_files
	@scripts/prepare-sprites.sh $(BUILD)
	cd sprites && ../$(BUILD)/editor/pixmint

# Both programs, their data files, the desktop entry and icon, the manual pages and the README,
# under PREFIX (bin/, share/).
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target installation
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same, checked by lintian.
deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target installation
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/pixmint_*.deb

test: build build-asan build-fuzz
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE e2e
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

bench: build
	$(BUILD)/bench/pixmint_bench

# The editor's window against two painting programs under Xvfb (bench/window/README.md);
# PIXMINT_BENCH_PROGRAM=build-bench/tests/e2e/host_probe measures the window host alone.
bench-window: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPIXMINT_PRESENT_TRACE=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	PIXMINT_BENCH_PROGRAM=$${PIXMINT_BENCH_PROGRAM:-$(BENCH_BUILD)/editor/pixmint} \
	  PIXMINT_BENCH_DATA=$(BENCH_BUILD)/data python3 bench/window/bench_window.py
