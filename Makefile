# Entry points for people and CI. `make play` and `make test` install what they need first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan

.PHONY: deps build test play bench clean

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

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD)
