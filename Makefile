# The game's commands. `make run` plays, `make test` runs the whole suite.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

.PHONY: all deps configure build run test bench balance sanitize fuzz format clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-game $(BUILD)/game

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: build
	@cmake --build $(BUILD) --target bench_all -j $(JOBS)
	@bash scripts/run-benchmarks $(BUILD)

# Many seeded headless autopilot matches of both modes on every core: win rate, kills, damage,
# survival and causes of death per difficulty (BALANCE_ISLAND, BALANCE_ARENA, BALANCE_JOBS).
balance: build
	@python3 scripts/balance.py $(BUILD)/game --out $(BUILD)/balance

sanitize: deps
	@cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_SANITIZE=ON > /dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)
	@cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE window --timeout 1800

# libFuzzer programs (clang-14): each runs FUZZ_SECONDS; FUZZ_TARGETS="fuzz_json fuzz_xml" picks some.
fuzz: deps
	@cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DGAME_FUZZ=ON > /dev/null
	@cmake --build $(BUILD_FUZZ) --target fuzz_all -j $(JOBS)
	@bash scripts/run-fuzzers $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
