# The two set-up commands: `make run` and `make test`. Both install what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps build run test fuzz package windows clean

deps:
	@bash scripts/install_deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run_launcher.sh $(BUILD)

# The format of every C++ file, the normal suite, the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
test: build
	bash scripts/check_format.sh
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)
	JOBS=$(JOBS) bash scripts/sanitized_tests.sh
	bash scripts/fuzz.sh 10

package: build
	cmake --build $(BUILD) --target package

# The Windows deliverable, cross-built here: build-windows/Tarvik-<version>-windows-x64
# (folder and .zip) and Tarvik-<version>-setup.exe. The first run also builds Qt for
# Windows (minutes) into a cache outside the work tree.
windows:
	@bash scripts/windows/install_deps.sh
	bash scripts/windows/build.sh build-windows

fuzz:
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-*
