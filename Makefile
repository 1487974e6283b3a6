# The whole set-up: every target installs what is missing, configures and builds first.
PRESET ?= default

FUZZ_SECONDS ?= 60
FUZZ_DIR = build-fuzz

.PHONY: all deps configure build run test bench test-asan fuzz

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

# The fuzzers (clang, AddressSanitizer, UndefinedBehaviorSanitizer) for FUZZ_SECONDS in all: two
# thirds for the circuit reader, seeded with the shipped circuit and the test fixture files, one
# third for the car file reader, seeded with the shipped car. What they learn stays in
# $(FUZZ_DIR)/corpus and $(FUZZ_DIR)/car-corpus; a crashing input lands in $(FUZZ_DIR)/artifacts.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds $(FUZZ_DIR)/artifacts
	mkdir -p $(FUZZ_DIR)/car-corpus $(FUZZ_DIR)/car-seeds
	cp data/*.CIR $(wildcard tests/*/fixtures/*) $(FUZZ_DIR)/seeds/
	tr -d '\r' < data/CASTEL99.CIR > $(FUZZ_DIR)/seeds/lf-line-ends.CIR
	tr -d '\n' < data/CASTEL99.CIR > $(FUZZ_DIR)/seeds/cr-line-ends.CIR
	printf '\357\273\277' | cat - data/CASTEL99.CIR > $(FUZZ_DIR)/seeds/utf8-mark.CIR
	cp data/default-car.json fuzz/cars/*.json $(FUZZ_DIR)/car-seeds/
	$(FUZZ_DIR)/bin/korlan_circuit_fuzz -max_total_time=$$(( $(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 3 )) \
	  -max_len=4096 -timeout=10 -dict=fuzz/circuit.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/ \
	  -print_final_stats=1 $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/bin/korlan_car_fuzz -max_total_time=$$(( $(FUZZ_SECONDS) / 3 )) -max_len=1024 \
	  -timeout=10 -dict=fuzz/car.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/car- \
	  -print_final_stats=1 $(FUZZ_DIR)/car-corpus $(FUZZ_DIR)/car-seeds
