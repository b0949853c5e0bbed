# Entry points for people and CI. `make play`, `make test` and `make check` install what they need
# first. CMAKE_ARGS goes to every configure, e.g. a compiler cache on a developer's machine:
#   make test CMAKE_ARGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
TSAN_BUILD ?= build-tsan
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CHECK_FUZZ_SECONDS ?= 5
CMAKE_ARGS ?=
WEB_BUILD ?= build-web
# The address `make serve-web` listens on; 0.0.0.0 lets a phone on the same network in.
WEB_BIND ?= 127.0.0.1
WEB_PORT ?= 8732
# Recast/Detour's unchanged upstream sources for the web build, where this machine keeps a copy;
# without one the web build clones the upstream project at its pinned commit.
RECAST_SOURCE_DIR ?= $(firstword $(wildcard $(CURDIR)/../shared/third_party/recastnavigation /work/shared/third_party/recastnavigation))
export RECAST_SOURCE_DIR

.PHONY: deps build test check clang-check format format-check play bench fuzz clean web-deps web serve-web web-test

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUNT_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# The tests with AddressSanitizer and UndefinedBehaviorSanitizer, then a second configuration that
# builds and runs only the tests labelled "thread", under ThreadSanitizer.
test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUNT_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHUNT_TSAN=ON $(CMAKE_ARGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests
	cd $(TSAN_BUILD) && ctest -L thread --output-on-failure -j $(JOBS)

# What CI runs: the tests above, then the clang build, the layout check and the page in a browser.
check:
	$(MAKE) test
	$(MAKE) clang-check
	$(MAKE) format-check
	$(MAKE) web-test

# One clang 14 release build, warnings as errors: its game binary plays every shipped scenario
# (CTest of a build without unit tests), and its fuzz programs each run CHECK_FUZZ_SECONDS over
# their seed corpus. The libraries carry libFuzzer's coverage counters, not sanitizers (the test
# build above replays every corpus under the sanitizers).
clang-check: deps
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUNT_TESTS=OFF \
	    -DHUNT_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)
	./scripts/run-fuzz.sh $(CLANG_BUILD) $(CHECK_FUZZ_SECONDS)

# Lays out every C++ file as .clang-format says (clang-format 14); format-check only names the
# files that differ.
format: deps
	./scripts/check-format.sh --fix

format-check: deps
	./scripts/check-format.sh

play: build
	./$(BUILD)/hunt play

bench: build
	./$(BUILD)/hunt bench store
	./$(BUILD)/hunt bench frame --components 1000

# libFuzzer programs built with clang, AddressSanitizer and UndefinedBehaviorSanitizer, each run for
# FUZZ_SECONDS over a copy of its seed corpus (new inputs stay in the build folder); a crash stops
# with the input saved under $(FUZZ_BUILD)/crashes.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUNT_TESTS=OFF \
	    -DHUNT_FUZZ=ON -DHUNT_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The game as a web page in $(WEB_BUILD)/ (hunt.js, hunt.wasm, hunt.data, index.html). The web
# libraries are built once into a cache folder outside the tree (scripts/build-web-deps.sh); the
# sounds come from the desktop build's soundgen, so both builds ship the same ones.
web-deps:
	./scripts/install-deps.sh
	./scripts/install-deps.sh --web

web: web-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUNT_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target soundgen
	prefix="$$(JOBS=$(JOBS) ./scripts/build-web-deps.sh | tail -n 1)" && \
	    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DHUNT_WEB_DEPS="$$prefix" -DHUNT_HOST_SOUNDGEN=$(CURDIR)/$(BUILD)/tools/soundgen/soundgen $(CMAKE_ARGS)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page with the headers its threads need; WEB_BIND=0.0.0.0 for a phone on the network.
serve-web: web
	python3 $(WEB_BUILD)/serve.py --bind $(WEB_BIND) --port $(WEB_PORT) $(WEB_BUILD)

# The page in headless Chromium (Debian's, driven by playwright-core from web/package-lock.json),
# then the headless bot on level 1 under node, and a recording of it played again there.
web-test: web
	cd web && npm ci --no-audit --no-fund --silent
	node web/web-test.mjs $(WEB_BUILD)
	cd $(WEB_BUILD) && node --no-experimental-fetch hunt.js play --headless --bot --level 1 | tee web-test/node-bot.txt
	grep -q '^result=won level=1 ' $(WEB_BUILD)/web-test/node-bot.txt
	cd $(WEB_BUILD) && rm -f web-test/node.replay && \
	    node --no-experimental-fetch hunt.js play --headless --bot --level 1 --record /host/web-test/node.replay > /dev/null && \
	    node --no-experimental-fetch hunt.js play --headless --replay /host/web-test/node.replay | tee web-test/node-replay.txt
	grep -q 'match the recording' $(WEB_BUILD)/web-test/node-replay.txt

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(TSAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
