# Front door: every target does its own set-up on a fresh machine.
#   BUILD        build directory (default build)
#   JOBS         parallel build and test jobs (default: every core)
#   CMAKE_FLAGS  extra CMake options; a change reconfigures the build directory
#   CTEST_FLAGS  extra ctest options, e.g. CTEST_FLAGS="-R tools"
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo bench clean

all: build

deps:
	@tools/bootstrap/install-deps.sh

# Configures only a new build directory or one made with other CMAKE_FLAGS;
# after that the build itself reruns CMake when a CMake file changes.
configure: deps
	@if [ ! -f $(BUILD)/build.ninja ] || [ "$$(cat $(BUILD)/.cv-cmake-flags 2>/dev/null)" != '$(CMAKE_FLAGS)' ]; then \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null && printf '%s' '$(CMAKE_FLAGS)' > $(BUILD)/.cv-cmake-flags; \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# Only what the demonstration runs: cvhost brings the plugin, the launcher and the stand-ins.
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target cvhost
	@tools/demo.sh $(BUILD)

bench: build
	@tools/bench.sh $(BUILD)

clean:
	rm -rf build build-*
