BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench clean

deps:
	scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) -- -l $(JOBS)

# Starts the browser; extra launch switches go in ARGS, e.g. make run ARGS="-MorvaneDataDir fresh".
run: build
	$(BUILD_DIR)/MorvaneMac/morvane $(ARGS)

# Every test runs inside one virtual display and one session bus.
test: build
	scripts/run-tests $(BUILD_DIR)

# Benchmarks run inside a virtual display too; one program: make bench BENCH=StartupBenchmark
bench: build
	BENCH="$(BENCH)" scripts/run-benchmarks $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
