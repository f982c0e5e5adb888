# The project's two commands: `make run` starts the program, `make test` runs every test.
# Both install what is missing first: `make run` what building and running the program needs
# (packages-run.txt), `make package` and `make install` what building the Debian package adds
# (packages-package.txt), everything else what the tests add as well (packages-test.txt).

.PHONY: deps deps-run deps-package build run test test-dev test-sanitizers test-fuzz package install test-package bench screenshots format

deps:
	./scripts/install-deps.sh

deps-run:
	./scripts/install-deps.sh run

deps-package:
	./scripts/install-deps.sh package

# Everything: the program, the tests, the tools.
build: deps
	cmake --preset dev
	cmake --build --preset dev

# Only the program, configured and built without the tests and what they need.
run: deps-run
	cmake --preset program
	cmake --build --preset program
	./build/program/main/rental-counter

test: deps test-dev test-sanitizers test-fuzz test-package

# Unit, window and desktop tests.
test-dev: build
	ctest --preset dev

# The unit and window tests, and the desktop tests labelled sanitized, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitizers: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The arithmetic's fuzzer for about a minute from the seed corpus.
test-fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	./scripts/run-fuzz.sh

# The Debian package, hardened, as the one .deb in dist/.
package: deps-package
	cmake --preset package
	cmake --build --preset package
	rm -f build/package/*.deb dist/*.deb
	cpack --preset package
	mkdir -p dist
	mv build/package/*.deb dist/

# The package installed with apt, as root or through sudo.
install: package
	./scripts/install-package.sh

# The installed files and the package: lintian, dpkg -i, start from the menu entry, dpkg -r.
test-package: deps package
	ctest --preset package

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	./scripts/bench-ratios.py ./build/bench/bench/arith_bench
	./build/bench/bench/recording_bench
	./scripts/bench-long-day.sh
	./scripts/measure-startup.sh

screenshots: build
	./scripts/screenshots.sh shots

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
