BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps test-deps configure build tests run test bench fuzz clean

# What building and running need; the tests' own peers (a virtual display, an office suite, a
# second browser engine, a sync daemon, ...) come with test-deps.
deps:
	scripts/install-deps

test-deps:
	scripts/install-deps --tests

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

# What running needs; the test programs build with make tests (or make test).
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) -- -l $(JOBS)

tests: test-deps build
	cmake --build $(BUILD_DIR) --target tests -j $(JOBS) -- -l $(JOBS)

# Starts the browser; extra launch switches go in ARGS, e.g. make run ARGS="-MorvaneDataDir fresh".
run: build
	$(BUILD_DIR)/MorvaneMac/morvane $(ARGS)

# Every test runs inside one virtual display and one session bus.
test: tests
	scripts/run-tests $(BUILD_DIR)

# Benchmarks run inside a virtual display too; one program: make bench BENCH=StartupBenchmark
bench: test-deps build
	cmake --build $(BUILD_DIR) --target $(if $(BENCH),$(BENCH),benchmarks) -j $(JOBS) -- -l $(JOBS)
	BENCH="$(BENCH)" scripts/run-benchmarks $(BUILD_DIR)

# Builds the fuzz targets with clang 16 and the sanitizers in a folder of their own and runs
# each for FUZZ_SECONDS, e.g. make fuzz FUZZ_SECONDS=10; what fails is kept in
# $(FUZZ_BUILD_DIR)/fuzz-artifacts.
fuzz:
	scripts/install-deps --fuzz
	@if [ ! -f $(FUZZ_BUILD_DIR)/build.ninja ]; then cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -C cmake/Fuzz.cmake $(CMAKE_FLAGS); fi
	cmake --build $(FUZZ_BUILD_DIR) --target fuzzers -j $(JOBS) -- -l $(JOBS)
	Tests/Fuzz/run-fuzzers $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
