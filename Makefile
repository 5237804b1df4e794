# Entry points for people and CI. See README.md; the tests, benchmarks and fuzzing: docs/testing.md.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
RUN_ARGS ?=
# CI treats compiler warnings as errors; elsewhere they are shown and the build goes on.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: help setup build run test tsan bench fuzz sheets clean

# A bare `make` lists the targets and installs nothing.
help:
	@echo "make run     installs what is needed, builds velmar and runs it on the sample data (RUN_ARGS: more of its options)"
	@echo "make test    builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test"
	@echo "make tsan    runs the tests of the threaded pieces under ThreadSanitizer"
	@echo "make bench   builds the benchmarks in Release and prints their table"
	@echo "make fuzz    fuzzes every reader of outside input for FUZZ_SECONDS each (installs the libFuzzer runtime on first use)"
	@echo "make sheets  plays the run scripts (SCRIPTS: some of them) and lays their frames out in $(BUILD)/sheets/"
	@echo "make clean   removes the build folders"
	@echo "make build   builds velmar and the sample bundle in $(BUILD)/ without running it"
	@echo "make setup   installs the Debian packages the build needs (every target but clean does it first)"
	@echo "Details: README.md; the tests, benchmarks and fuzzing: docs/testing.md."

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target velmar

# Runs the game on the sample data: in a window where a display exists, headless otherwise.
run: build
	bash scripts/run.sh $(BUILD) $(RUN_ARGS)

# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# The leak check at exit does not follow the dynamic TLS of libraries loaded at run time (Mesa's):
# GCC 12's runtime can misread a record of it and crash its own scan.
test: setup
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_SANITIZE=ON -DVELMAR_TESTS=ON -DVELMAR_WERROR=$(WERROR)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ASAN_OPTIONS=intercept_tls_get_addr=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

# Builds the tests of the threaded pieces (run loop, HTTP, sockets and look-ups, sync objects,
# resources, statistics, sound, the account core's device-id queue) with ThreadSanitizer and runs
# them; any report fails the test.
TSAN_BUILD ?= build-tsan
TSAN_TESTS ?= /(RunLoop|RunLoopWake|Http|Net|NetLookup|Sync[A-Za-z]+|Resources|ResourceShells|Statistics|SoundSystemTest|SystemSounds|AudioPlayerTest|SoundProject|SoundClasses|Media|Core|CoreLifecycle)$
tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_TSAN=ON -DVELMAR_TESTS=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_threads
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'

# Builds the benchmarks in Release and runs every one of them; prints one table (see docs/testing.md).
bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMAR_TESTS=OFF -DVELMAR_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash scripts/bench.sh

# Runs every fuzz target for FUZZ_SECONDS (default 60) under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; installs the libFuzzer runtime on first use. See docs/testing.md.
fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh

# Plays every run script of tests/scripts/ (or those SCRIPTS names) headless on the virtual clock,
# as their `# sheet:` lines say, and lays every EVERY-th frame (default 10) of each run on one sheet,
# $(BUILD)/sheets/<script>.png; FULL=1 keeps every frame too. Installs ImageMagick on first use.
# See docs/run-scripts.md.
SCRIPTS ?=
sheets: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target velmar bundle fake_server
	BUILD=$(BUILD) EVERY=$(EVERY) FULL=$(FULL) bash scripts/sheets.sh $(SCRIPTS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) build-bench build-fuzz
