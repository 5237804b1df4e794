# Entry points for people and CI. See README.md.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
RUN_ARGS ?=
# CI treats compiler warnings as errors; elsewhere they are shown and the build goes on.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: setup build run test tsan bench fuzz clean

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

# Builds the benchmarks in Release and runs every one of them; prints one table (see README.md).
bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMAR_TESTS=OFF -DVELMAR_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash scripts/bench.sh

# Runs every fuzz target for FUZZ_SECONDS (default 60) under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer; installs clang on first use. See README.md.
fuzz: setup
	JOBS=$(JOBS) bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) build-bench build-fuzz
