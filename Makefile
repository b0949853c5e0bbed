# Entry points for people and CI. `make play` and `make test` install what they need first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = prefs scene template scenario animator level navmesh wav remoteconfig

.PHONY: deps build test play bench fuzz clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUNT_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The tests with AddressSanitizer and UndefinedBehaviorSanitizer, then a second configuration that
# builds and runs only the tests labelled "thread", under ThreadSanitizer.
test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUNT_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUNT_TSAN=ON
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests
	cd $(TSAN_BUILD) && ctest -L thread --output-on-failure -j $(JOBS)

play: build
	./$(BUILD)/hunt play

bench: build
	./$(BUILD)/hunt bench store
	./$(BUILD)/hunt bench frame --components 1000

# libFuzzer targets built with clang, each run for FUZZ_SECONDS over a copy of its seed corpus (new
# inputs stay in the build folder); a crash stops with the input saved under $(FUZZ_BUILD)/crashes.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUNT_TESTS=OFF -DHUNT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
