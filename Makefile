# The commands of the README: `make demo` builds the console and every deliverable and runs the
# console commands the README shows (`make demo32`: the 32-bit ones),
# `make test` builds and runs every test (sanitizer build and 32-bit build), and the support
# library's, the stand-ins' and the platform's tests once more optimised (the optimiser may do what
# the debug builds never show). JOBS sets how many compile jobs run at once (all cores by default):
# `make demo JOBS=2`.
JOBS ?= $(shell nproc)
# ccache keys paths relative to the checkout, so a fresh clone reuses what another clone compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# Precompiled headers stay cacheable: ccache takes a precompiled header only with these sloppiness items
# (the header's defines, its build time and the modification times of the files it was made from).
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: demo demo32 test deps dev bench fuzz clean format

deps:
	@scripts/install-deps.sh

demo: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS) --target demo_programs
	@scripts/demo.sh build/dev

# The 32-bit console with the 32-bit deliverables (DIZEzovUded2010, 2012, 2014, ZeeGate2014), run
# through scripts/run32.sh.
demo32: deps
	@cmake --preset m32 >/dev/null
	@cmake --build --preset m32 -j $(JOBS) --target demo_programs
	@scripts/demo.sh build/m32

test: deps
	scripts/check-format.sh
	scripts/check-boundaries.sh
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset m32
	cmake --build --preset m32 -j $(JOBS)
	ctest --preset m32 -j $(JOBS)
	cmake --preset release-core
	cmake --build --preset release-core -j $(JOBS)
	ctest --preset release-core -j $(JOBS)
	$(MAKE) --no-print-directory fuzz JOBS=$(JOBS)

dev: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

# The fuzz targets (clang-14, libFuzzer, ASan, UBSan): built, their seed corpora replayed, each fuzzed for
# FUZZ_SECONDS (3 by default; longer runs: `make fuzz FUZZ_SECONDS=600`).
FUZZ_SECONDS ?= 3
fuzz: deps
	cmake --preset fuzz -DKRS_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/run-benchmarks.sh build/release

clean:
	rm -rf build

format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format -i
