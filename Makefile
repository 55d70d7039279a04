# The commands a new user types. Each one installs what is missing first.
BUILD       ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
WEB_BUILD   ?= build-web
WEB_ASAN_BUILD ?= build-web-asan
WEB_PORT    ?= 8000
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local

# Sanitizer reports fail the run; libraries' own lifetime allocations are not ours.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# emcc's tools run on node and find their modules where Debian keeps them, whichever node.
WEB_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build run install package test soak test-asan test-tsan leaks lint bench format clean \
        web-configure web serve-web test-web bench-web

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/src/varnok

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# A Debian package of the program, in $(BUILD).
package: build
	@cd $(BUILD) && cpack -G DEB

# Every suite but the long soak and the run under memcheck.
test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

# The long random-input run, with the seeds it drew printed: a failing one replays.
soak: build
	@ctest --test-dir $(BUILD) --verbose -L soak

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=address,undefined >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@$(ASAN_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -LE 'soak|leaks'

# The real program played under memcheck: no invalid access, nothing definitely lost.
leaks: build
	@ctest --test-dir $(BUILD) --output-on-failure -L leaks

# The C++ everywhere (tests/ and bench/ have their own .clang-tidy; the browser's sources are
# checked against the web build's compile commands), and the Python of the tests.
lint: configure web-configure
	@clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')
	@git ls-files 'platform/*.cpp' 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' \
		':!:platform/display/web/*' ':!:tests/web/*' ':!:bench/web/*' | \
		xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet
	@scripts/tidy-web $(WEB_BUILD) $(JOBS)
	@flake8 --max-line-length 100 $$(git ls-files 'tests/*.py' 'bench/*.py' 'platform/*.py')
	@echo "lint: clean"

bench: deps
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

bench-web: web deps
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target varnok_bench_page
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@VARNOK_WEB_PYTHON=$$(sed -n 's/^VARNOK_WEB_PYTHON:FILEPATH=//p' $(WEB_BUILD)/CMakeCache.txt) \
	    bench/web/run $(BENCH_BUILD) $(WEB_BUILD)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD) $(WEB_ASAN_BUILD)
