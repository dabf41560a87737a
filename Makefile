# Set-up, build, run and test on a Debian machine. Missing packages are installed first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = g++ cmake ninja-build pkg-config ccache qt6-base-dev qt6-charts-dev qt6-translations-l10n libgl-dev \
           zlib1g-dev libjpeg-dev libsodium-dev fonts-liberation2 libgtest-dev libgmock-dev \
           libbenchmark-dev qpdf poppler-utils clang libclang-rt-14-dev xvfb openbox xdotool
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test test-sanitizers build deps bench clean

run: build
	cd $(BUILD) && ./vemo

# After the usual one process per test, each test program runs once more as one process in a
# shuffled order (VEMO_TEST_SEED=N replays an order).
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 600
	VEMO_SHUFFLE_JOBS=$(JOBS) tests/run_shuffled.sh $(BUILD)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# tree; the fuzz target and the benchmarks are left out. Unoptimised with line tables only (-g1):
# optimising and full debug information under the sanitizers made this tree cost five times the
# plain one to build, which a small machine cannot afford; the checks see every access at -O0 and
# reports still name function, file and line. Its sources compile in batches (a unity build) and
# each test program runs as a few processes, one per shard of its tests, not one per test.
# tests/asan.supp names the system libraries whose string calls the strict checks misread.
SANITIZE_BUILD ?= build-asan
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:suppressions=$(CURDIR)/tests/asan.supp \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitizers: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j$(JOBS) --timeout 900

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DVEMO_SANITIZE=ON -DVEMO_BUILD_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing: $$missing"; \
	    $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

bench: build
	for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD)
