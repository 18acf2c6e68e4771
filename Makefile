# The two set-up commands: `make run` and `make test`; for Windows `make windows` and
# `make test-windows`. All install what is missing. `make check` is the short loop
# while editing: the build and its test suite.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CTEST = ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

.PHONY: deps build run check test fuzz package windows test-windows clean

deps:
	@bash scripts/install_deps.sh

build: deps
	cmake --preset default -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run_launcher.sh $(BUILD)

# The build's test suite (ctest), nothing else.
check: build
	$(CTEST)

# The format of every C++ file and ShellCheck over every shell script (lint.sh), the
# normal suite, the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# a short run of every fuzz target, and the Debian package and the .tar.gz built a
# second time, compared byte for byte.
test: build
	bash scripts/lint.sh
	$(CTEST)
	JOBS=$(JOBS) bash scripts/sanitized_tests.sh
	bash scripts/fuzz.sh 10
	JOBS=$(JOBS) bash scripts/reproducible_check.sh linux $(BUILD)

package: build
	cmake --build $(BUILD) --target package

# The Windows deliverable, cross-built here: build-windows/Tarvik-<version>-windows-x64
# (folder and .zip) and Tarvik-<version>-setup.exe. The first run also builds Qt for
# Windows (minutes) into a cache outside the work tree.
windows:
	@bash scripts/windows/install_deps.sh
	JOBS=$(JOBS) bash scripts/windows/build.sh build-windows

# The Windows build's Qt Test suite under Wine, the zip and the installer end to end
# under Wine, key files carried between the Windows and the Linux build, the PE
# hardening flags; then the folder, the zip and the installer built a second time,
# compared byte for byte.
test-windows: build windows
	JOBS=$(JOBS) bash scripts/windows/test.sh $(BUILD) build-windows
	JOBS=$(JOBS) bash scripts/reproducible_check.sh windows build-windows

fuzz:
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-*
