# The whole set-up: every target installs what is missing, configures and builds first.
PRESET ?= default

FUZZ_SECONDS ?= 60
FUZZ_DIR = build-fuzz

.PHONY: all deps configure build run test bench test-asan fuzz package tidy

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

# clang-tidy over every folder's sources (the headers they include follow .clang-tidy's
# HeaderFilterRegex), with the compile commands of the default build: run it after a build, as
# the Qt sources include what the build generates. Any warning fails it (WarningsAsErrors in
# .clang-tidy). A source found clean is not checked again until what it includes changes.
TIDY_JOBS ?= 2
TIDY_FOLDERS = core sim cli import ui app

tidy: deps
	test -f build/compile_commands.json || cmake --preset default
	scripts/tidy build $(TIDY_JOBS) $(TIDY_FOLDERS)

# The Debian package, from a Release build of its own in build-release/:
# build-release/korlan_<version>_<arch>.deb.
package: deps
	cmake --preset release
	cmake --build --preset release
	cd build-release && cpack -G DEB

# The fuzzers (clang, AddressSanitizer, UndefinedBehaviorSanitizer): the circuit file reader for
# FUZZ_SECONDS, seeded with the shipped circuit and the test fixture files, then each track reader
# (GeoJSON, GPX, CSV), the car file reader, the plan file reader and the log readers (on through
# the matching and the laps) for a third of FUZZ_SECONDS each, seeded with the track fixtures, the
# shipped car, the plans in fuzz/plans and the logs in fuzz/logs. What they learn stays in
# $(FUZZ_DIR)/corpus*, $(FUZZ_DIR)/car-corpus, $(FUZZ_DIR)/plan-corpus and $(FUZZ_DIR)/log-corpus,
# and a crashing input lands in $(FUZZ_DIR)/artifacts.
TRACK_FUZZ_SECONDS = $$(( ($(FUZZ_SECONDS) + 2) / 3 ))
# Each track fuzzer is seeded with the fixtures of its own extension.
TRACK_FIXTURES = tests/import/fixtures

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
	$(FUZZ_DIR)/bin/korlan_circuit_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -timeout=10 -dict=fuzz/circuit.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/ \
	  -print_final_stats=1 $(FUZZ_DIR)/corpus $(FUZZ_DIR)/seeds
	for reader in geojson gpx csv; do \
	  mkdir -p $(FUZZ_DIR)/corpus-$$reader $(FUZZ_DIR)/seeds-$$reader && \
	  cp $(TRACK_FIXTURES)/*.$$reader $(FUZZ_DIR)/seeds-$$reader/ && \
	  $(FUZZ_DIR)/bin/korlan_$${reader}_fuzz -max_total_time=$(TRACK_FUZZ_SECONDS) \
	    -max_len=8192 -timeout=10 -dict=fuzz/$$reader.dict \
	    -artifact_prefix=$(FUZZ_DIR)/artifacts/$$reader- -print_final_stats=1 \
	    $(FUZZ_DIR)/corpus-$$reader $(FUZZ_DIR)/seeds-$$reader || exit 1; \
	done
	$(FUZZ_DIR)/bin/korlan_car_fuzz -max_total_time=$(TRACK_FUZZ_SECONDS) -max_len=1024 \
	  -timeout=10 -dict=fuzz/car.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/car- \
	  -print_final_stats=1 $(FUZZ_DIR)/car-corpus $(FUZZ_DIR)/car-seeds
	mkdir -p $(FUZZ_DIR)/plan-corpus $(FUZZ_DIR)/plan-seeds
	cp fuzz/plans/*.korlan $(FUZZ_DIR)/plan-seeds/
	$(FUZZ_DIR)/bin/korlan_plan_fuzz -max_total_time=$(TRACK_FUZZ_SECONDS) -max_len=8192 \
	  -timeout=10 -dict=fuzz/plan.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/plan- \
	  -print_final_stats=1 $(FUZZ_DIR)/plan-corpus $(FUZZ_DIR)/plan-seeds
	mkdir -p $(FUZZ_DIR)/log-corpus $(FUZZ_DIR)/log-seeds
	cp fuzz/logs/* $(FUZZ_DIR)/log-seeds/
	$(FUZZ_DIR)/bin/korlan_log_fuzz -max_total_time=$(TRACK_FUZZ_SECONDS) -max_len=8192 \
	  -timeout=10 -dict=fuzz/log.dict -artifact_prefix=$(FUZZ_DIR)/artifacts/log- \
	  -print_final_stats=1 $(FUZZ_DIR)/log-corpus $(FUZZ_DIR)/log-seeds
