# The whole set-up: every target installs what is missing, configures and builds first.
PRESET ?= default

.PHONY: all deps configure build run test bench test-asan

all: build

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

run: build
	build/bin/korlan

test: build
	ctest --preset $(PRESET) --output-on-failure

bench: build
	build/bin/korlan-bench

test-asan:
	$(MAKE) test PRESET=asan
