# The commands a new user types. Each one installs what is missing first.
BUILD       ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local

# Sanitizer reports fail the run; libraries' own lifetime allocations are not ours.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

.PHONY: all deps configure build run install package test soak test-asan test-tsan leaks lint bench format clean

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

# The C++ everywhere (tests/ and bench/ have their own .clang-tidy), and the Python of the
# end-to-end and leak runs.
lint: configure
	@clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')
	@git ls-files 'platform/*.cpp' 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' | \
		xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet
	@flake8 --max-line-length 100 $$(git ls-files 'tests/*.py')
	@echo "lint: clean"

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@bench/run $(BENCH_BUILD)

format:
	@clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
