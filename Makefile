# The commands a new user types. Each one installs what is missing first.
BUILD       ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
WEB_BUILD   ?= build-web
WEB_ASAN_BUILD ?= build-web-asan
WEB_PORT    ?= 8000
WIN_BUILD   ?= build-windows
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local

# Sanitizer reports fail the run; libraries' own lifetime allocations are not ours.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp
# emcc's tools run on node and find their modules where Debian keeps them, whichever node.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all deps test-deps package-deps configure build run install package test soak test-asan test-tsan leaks lint bench format clean \
        web-configure web serve-web test-web bench-web \
        windows-configure windows package-windows installer-windows test-windows bench-windows

all: build

# Playing needs only what builds and shows the game; the tests' tools come with test-deps.
deps:
	@scripts/install-deps play

test-deps:
	@scripts/install-deps test

package-deps:
	@scripts/install-deps package

# Playing, installing and packaging leave the tests out of the build: their libraries may
# not be installed.
TESTING ?= ON
run install package: TESTING = OFF

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(TESTING) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The build's own lines go to a log, shown only when it fails: the game comes up in quiet.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target varnok > $(BUILD)/build.log 2>&1 || \
		{ cat $(BUILD)/build.log; echo "run: the build failed (log: $(BUILD)/build.log)"; exit 1; }
	@$(BUILD)/src/varnok

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A Debian package of the program, in $(BUILD).
package: package-deps build
	@cd $(BUILD) && cpack -G DEB

# Every suite but the long soak and the run under memcheck.
test: test-deps build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

# The long random-input run, with the seeds it drew printed: a failing one replays.
soak: test-deps build
	@ctest --test-dir $(BUILD) --verbose -L soak

# GCC's `undefined` leaves out the float checks and strict array bounds: they are added.
ASAN_CHECKS = address,undefined,float-cast-overflow,float-divide-by-zero,bounds-strict

test-asan: test-deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=$(ASAN_CHECKS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

test-tsan: test-deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

# The real program played under memcheck: no invalid access, nothing definitely lost.
leaks: test-deps build
	@ctest --test-dir $(BUILD) --output-on-failure -L leaks

# The C++ everywhere (tests/ and bench/ have their own .clang-tidy; the browser's and
# Windows' sources are checked against their builds' compile commands), the kit's locks by
# Clang's thread-safety analysis, and the Python of the tests.
lint: test-deps build web-configure windows-configure
	@clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')
	@scripts/check-seam
	@git ls-files 'platform/*.cpp' 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' \
		':!:platform/display/web/*' ':!:platform/display/fonts/*' ':!:tests/web/*' ':!:bench/web/*' \
		':!:platform/display/win32/*' ':!:platform/app/*Win32.cpp' ':!:platform/app/*Web.cpp' \
		':!:tests/windows/*' ':!:bench/windows/*' ':!:tests/support/GlyphInkStb.cpp' \
		':!:tests/lint/*' | \
		xargs -P $(JOBS) -n 4 scripts/quiet-tidy -p $(BUILD) --quiet
	@scripts/check-locks $(BUILD) $(JOBS)
	@scripts/tidy-web $(WEB_BUILD) $(JOBS)
	@scripts/check-locks $(WEB_BUILD) $(JOBS) --flags web
	@scripts/tidy-windows $(WIN_BUILD) $(JOBS)
	@scripts/check-locks $(WIN_BUILD) $(JOBS) --flags windows
	@flake8 --max-line-length 100 scripts/check-seam scripts/check-locks \
		$$(git ls-files 'tests/*.py' 'bench/*.py' 'platform/*.py' 'packaging/*.py')
	@echo "lint: clean"

bench: test-deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@bench/run $(BENCH_BUILD)

# The browser version: the page and everything it loads in $(WEB_BUILD)/site/.
web-configure:
	@scripts/install-deps web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

web: web-configure
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target varnok_page
	@echo "web: the page is in $(WEB_BUILD)/site/"

# Any static server will do (the page's service worker isolates it where the host does not);
# this one sends the isolation and caching headers and the precompressed copies.
serve-web: web
	@python3 platform/display/web/serve.py $(WEB_BUILD)/site $(WEB_PORT)

# Then the unit tests again under the address sanitizer; WebAssembly has no thread sanitizer.
test-web: web
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS) -L web
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=address >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_ASAN_BUILD) -j $(JOBS) --target web_unit_tests
	@ctest --test-dir $(WEB_ASAN_BUILD) --output-on-failure -j $(JOBS) -R '^web_unit_tests[.]'

bench-web: web test-deps
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target varnok_bench_page
	@VARNOK_WEB_PYTHON=$$(sed -n 's/^VARNOK_WEB_PYTHON:FILEPATH=//p' $(WEB_BUILD)/CMakeCache.txt) \
	    bench/web/run $(WEB_BUILD)

# The Windows program, cross-built by MinGW-w64 into $(WIN_BUILD)/varnok.exe.
windows-configure:
	@scripts/install-deps windows
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/platform/display/win32/mingw-w64.cmake >/dev/null

windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target varnok
	@echo "windows: the program is $(WIN_BUILD)/varnok.exe"

package-windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target package_windows

# The setup program, $(WIN_BUILD)/varnok-<version>-setup.exe, made by NSIS.
installer-windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target installer_windows

# The unit suites and the input table under Wine, then the real program under Wine on Xvfb,
# what the zip ships and the setup program's round trip.
test-windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	@ctest --test-dir $(WIN_BUILD) --output-on-failure -j $(JOBS) -L windows

bench-windows: windows-configure
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target measure_play_windows
	@bench/windows/run $(WIN_BUILD) $$(sed -n 's/^VARNOK_WINE:FILEPATH=//p' $(WIN_BUILD)/CMakeCache.txt)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) $(WEB_ASAN_BUILD) \
	    $(WIN_BUILD)
