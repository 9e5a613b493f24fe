# The two commands a person needs: `make run` boots the simulated handset, `make test` runs the
# tests. Both install the Debian packages they need when they are missing.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	libsqlite3-dev libfreetype-dev fonts-dejavu-core libpng-dev libcpp-httplib-dev nlohmann-json3-dev
# What the browser tests need besides: Chromium and Node.js (npm comes with Debian's own package).
TEST_PACKAGES := chromium nodejs

.PHONY: all deps install-packages browser-deps configure build run serve screenshot test test-asan test-tsan bench crash-long fuzz soak clean

all: build

deps:
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(DEBIAN_PACKAGES)"

install-packages:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

# The browser tests' driver (playwright-core, pinned in tests/browser/package-lock.json).
browser-deps: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="$(TEST_PACKAGES)"
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory install-packages PACKAGES=npm
	@[ tests/browser/node_modules/.package-lock.json -nt tests/browser/package-lock.json ] || \
	  npm ci --prefix tests/browser --no-audit --no-fund

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The handset in a browser: builds what the simulator needs (not the tests), boots the device
# image and serves it at http://127.0.0.1:8240/ until Ctrl-C.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target simulator
	$(BUILD)/bin/handset serve

serve: run

# Boots for 30 virtual seconds and writes the screen to build/<preset>/screen.png.
screenshot: configure
	cmake --build $(BUILD) -j $(JOBS) --target simulator
	$(BUILD)/bin/handset boot --for 30s --screenshot $(CURDIR)/$(BUILD)/screen.png

# The labels (a ctest regular expression) of the long runs that `make test` leaves out; each
# has a target of its own.
LONG_LABELS := crash-long|benchmark

test: build browser-deps
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure -LE '$(LONG_LABELS)'

# Seven simulated days of random use, run twice (label benchmark; some minutes).
soak: build
	ctest --test-dir $(BUILD) --output-on-failure -L benchmark

# Many kill storms on device images (some minutes).
crash-long: build
	ctest --test-dir $(BUILD) --output-on-failure -L crash-long

test-asan:
	$(MAKE) test PRESET=asan

test-tsan:
	$(MAKE) build PRESET=tsan
	PPC_SCHEDULER=parallel ctest --test-dir build/tsan -j $(JOBS) --output-on-failure -LE '$(LONG_LABELS)'

# Every speed goal measured side by side (bench/report.sh); BENCH_STRICT=1 makes a missed goal
# fail the command. The instruction counts need valgrind, installed here when missing.
bench: configure
	@$(MAKE) --no-print-directory install-packages PACKAGES=valgrind
	cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	bench/report.sh $(BUILD)

# Fuzzing with libFuzzer: builds the fuzz targets with clang (preset `fuzz`, build/fuzz, address
# and undefined-behaviour sanitizers) and runs each for FUZZ_SECONDS over a scratch copy of its
# corpus, so the kept corpus changes only with FUZZ_MERGE=1 (new inputs that add coverage are
# merged into fuzz/corpus/TARGET). A fault stops that target; its input is left in
# build/fuzz/findings/ and the run fails at the end. FUZZ_TARGETS picks some targets.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= reg_text script script_run shortcut vcard rescomp registry_loaders handset_values device_path
FUZZ_MERGE ?= 0
fuzz: deps
	@$(MAKE) --no-print-directory install-packages PACKAGES="clang libclang-rt-dev"
	@[ -f build/fuzz/build.ninja ] || cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  work=build/fuzz/findings/$$t; rm -rf $$work; mkdir -p $$work/corpus; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  UBSAN_OPTIONS=print_stacktrace=1 build/fuzz/bin/fuzz_$$t $$work/corpus fuzz/corpus/$$t -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$$work/ -print_final_stats=1 > $$work/log 2>&1 || failed="$$failed $$t"; \
	  grep -E '^(#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::new_units_added)' $$work/log | tail -3; \
	  if [ "$(FUZZ_MERGE)" = 1 ]; then \
	    build/fuzz/bin/fuzz_$$t -merge=1 fuzz/corpus/$$t $$work/corpus > $$work/merge.log 2>&1 && \
	      echo "   merged: $$(grep -o 'MERGE-OUTER: [0-9]* new files' $$work/merge.log | tail -1)"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then \
	  echo "fuzzing found faults in:$$failed (inputs and logs in build/fuzz/findings/)"; exit 1; \
	fi

clean:
	rm -rf build
