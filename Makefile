# The two commands a person needs: `make run` boots the simulated handset, `make test` runs the
# tests. Both install the Debian packages they need when they are missing.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	libsqlite3-dev libfreetype-dev fonts-dejavu-core libpng-dev libcpp-httplib-dev nlohmann-json3-dev

.PHONY: all deps configure build run serve test test-asan test-tsan bench clean

all: build

deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/handset boot --for 30s --screenshot $(BUILD)/screen.png

# The screen in a browser: http://127.0.0.1:8240/ until Ctrl-C.
serve: build
	$(BUILD)/bin/handset serve

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test-asan:
	$(MAKE) test PRESET=asan

test-tsan:
	$(MAKE) build PRESET=tsan
	PPC_SCHEDULER=parallel ctest --test-dir build/tsan -j $(JOBS) --output-on-failure

bench: build
	$(BUILD)/bin/ppc_bench

clean:
	rm -rf build
