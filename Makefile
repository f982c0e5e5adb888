# The project's two commands: `make run` starts the program, `make test` runs every test.
# Both install what is missing first (Debian packages listed in packages.txt).

.PHONY: deps build run test test-dev test-sanitizers test-fuzz bench screenshots format

deps:
	./scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	./build/dev/main/rental-counter

test: deps test-dev test-sanitizers test-fuzz

# Unit, window and desktop tests.
test-dev: build
	ctest --preset dev

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitizers: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The arithmetic's fuzzer for about a minute from the seed corpus.
test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	./scripts/run-fuzz.sh

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/bench/arith_bench
	./build/bench/bench/recording_bench
	./scripts/measure-startup.sh

screenshots: build
	./scripts/screenshots.sh shots

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
