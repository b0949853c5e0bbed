# Entry points for people and CI. `make play` and `make test` install what they need first.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: deps build test play bench clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUNT_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUNT_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

play: build
	./$(BUILD)/hunt play

bench: build
	./$(BUILD)/hunt bench store
	./$(BUILD)/hunt bench frame --components 1000

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
