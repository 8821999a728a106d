# The two commands of the README: `make run` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SMOKE_SECONDS ?= 60
BENCH_BUILD ?= build-bench
WEB_BUILD ?= build-web
WEB_PORT ?= 8017
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: run test build build-asan build-fuzz deps deps-fuzz fuzz-smoke fuzz-long bench bench-window \
	configure install deb

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DPIXMINT_WERROR=ON -DPIXMINT_WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer, which stop at
# the first fault. The real-window tests are left out there: the X libraries are not ours. This
# tree is also the build without X11, as for a system where SDL runs on another window system.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DPIXMINT_WERROR=ON -DPIXMINT_SANITIZE=ON -DPIXMINT_X11=OFF \
	  -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The readers of outside bytes under libFuzzer (fuzz/README.md); clang only.
deps-fuzz:
	@scripts/install-deps.sh fuzz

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

# The Debian package of the same, built with Debian's flags and stripped as Debian strips; lintian
# shows every tag, pedantic and informational ones too, and any tag fails.
deb: configure
	cmake --build $(BUILD) -j $(JOBS) --target installation
	cd $(BUILD) && cpack -G DEB
	lintian --pedantic --display-info --fail-on error,warning,info,pedantic $(BUILD)/pixmint_*.deb

test: build build-asan build-fuzz web deps-web-test
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE e2e
	scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# The micro-benchmarks, then the GIF export of 20 sprites against ImageMagick (bench/gif/).
bench: build
	$(BUILD)/bench/pixmint_bench
	python3 bench/gif/bench_gif.py $(BUILD)/convert/pixmint-convert

# The editor's window against two painting programs under Xvfb (bench/window/README.md);
# PIXMINT_BENCH_PROGRAM=build-bench/tests/e2e/host_probe measures the window host alone.
bench-window: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPIXMINT_PRESENT_TRACE=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	PIXMINT_BENCH_PROGRAM=$${PIXMINT_BENCH_PROGRAM:-$(BENCH_BUILD)/editor/pixmint} \
	  PIXMINT_BENCH_DATA=$(BENCH_BUILD)/data python3 bench/window/bench_window.py

# The browser build (web/): a static folder, build-web/site, that any web server can serve.
# Debian's emscripten links with its own acorn, which another node than Debian's does not find.
.PHONY: web serve-web deps-web deps-web-test bench-web

deps-web:
	@scripts/install-deps.sh web

# The web page's tests drive a headless Chromium through its DevTools protocol and a headless
# Firefox ESR through WebDriver BiDi.
deps-web-test:
	@scripts/install-deps.sh web-test

# Its pictures are drawn by the native build: the icons as the desktop's are, and the start screen.
web: deps-web configure
	cmake --build $(BUILD) -j $(JOBS) --target app_icons start_screen_picture
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DPIXMINT_WERROR=ON -DPIXMINT_NATIVE_DATA=$(CURDIR)/$(BUILD)/data >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "pixmint: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# The page's size, load times and CPU in headless Chromium (bench/web/README.md), with Debian's
# python3, whose python3-websocket the harness uses.
bench-web: web deps-web-test
	PIXMINT_WEB_SITE=$(WEB_BUILD)/site /usr/bin/python3 bench/web/bench_web.py
