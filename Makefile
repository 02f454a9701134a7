# Everyday commands. Each one installs what is missing first, so a fresh Debian 12 machine
# needs nothing else: `make run` starts the program, `make test` runs every test.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
ARGS ?=
JOBS ?= $(shell nproc)
# WERROR=ON makes every compiler warning an error, in all the builds below; CI sets it.
WERROR ?= OFF
# Every test has a TIMEOUT of its own (tests/CMakeLists.txt); this one stands for any without.
TEST_TIMEOUT ?= 300

.PHONY: all deps configure build run test bench clean test-sanitize fuzz-build fuzz fuzz-ci \
	format-check models

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DQUILLVANE_WERROR=$(WERROR) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the window needs, the program and the libraries it links; the tests, the
# benchmarks and the decoder are built by `make build` and `make test`.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quillvane
	$(BUILD_DIR)/app/quillvane $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

bench: build
	@bash bench/run-benchmarks $(BUILD_DIR)

# Every C++ file git tracks must be as clang-format 14 makes it; `clang-format -i FILE` fixes one.
format-check: deps
	@bash scripts/check-format

clean:
	rm -rf $(BUILD_DIR)

# Rebuilds the committed language models and held-out texts from Debian's documentation
# packages, which it installs (models/SOURCES).
models: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target quillvane-build-model
	@bash models/build-models $(BUILD_DIR)

# Hostile input and faults (docs/RELIABILITY.md): every test built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the libFuzzer targets of the core, each in its own build.
SANITIZE_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_CI_SECONDS ?= 25
# Also given to the build, which runs the test programs to list their tests.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DQUILLVANE_WERROR=$(WERROR) -DQUILLVANE_SANITIZE=ON -DQUILLVANE_BUILD_GUI=ON \
		-DQUILLVANE_BUILD_TESTS=ON -DQUILLVANE_BUILD_BENCHMARKS=OFF > /dev/null
	@$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure \
		--timeout $(TEST_TIMEOUT) -j $(JOBS)

fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DQUILLVANE_WERROR=$(WERROR) -DCMAKE_CXX_COMPILER=clang++ -DQUILLVANE_BUILD_FUZZERS=ON \
		-DQUILLVANE_BUILD_GUI=OFF -DQUILLVANE_BUILD_TESTS=OFF -DQUILLVANE_BUILD_BENCHMARKS=OFF \
		> /dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	@bash scripts/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

fuzz-ci: fuzz-build
	@bash scripts/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_CI_SECONDS)

# Installing like any desktop program: `make install PREFIX=$HOME/.local` (or, as root, into
# /usr/local), or `make package` for a Debian package in $(BUILD_DIR), installed into /usr.
# `make uninstall` (the same PREFIX) takes out what the install put in, the folders it created
# and its entries in the desktop's file-type and menu caches, which the install rebuilds; a
# staged install (DESTDIR) leaves those caches to the package manager.
PREFIX ?= /usr/local

.PHONY: install uninstall package

install: build
	@bash scripts/install-tree install $(BUILD_DIR) $(PREFIX)

uninstall:
	@bash scripts/install-tree uninstall $(BUILD_DIR) $(PREFIX)

package: build
	@cmake --build $(BUILD_DIR) --target package
