# The project's two commands: `make run` starts the program, `make test` builds and runs every test.
# Both install the Debian packages the build needs first (scripts/install-deps.sh is idempotent).

PRESET ?= $(if $(CI),ci,default)
JOBS ?= $(shell nproc)

.PHONY: run test bench screenshots deps configure build

deps:
	bash scripts/install-deps.sh

# `make test` builds what ctest runs and also compiles the benchmark and screenshot programs, so that
# they cannot rot unseen; `make build` alone leaves the benchmarks out unless BENCHMARKS=ON.
BENCHMARKS ?= OFF

configure: deps
	cmake --preset $(PRESET) -DMORVIK_BUILD_BENCHMARKS=$(BENCHMARKS)

build: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS)

# A desk of a shared cloud (MORVIK_CLOUD set) finds its server prepared by `morvik-cloud init`.
run: build
	@if [ -z "$$MORVIK_CLOUD" ]; then ./build/morvik-cloud ensure-initial-admin; fi
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		./build/morvik_school_erp; \
	else \
		echo "No display found: starting under xvfb-run"; \
		xvfb-run -a ./build/morvik_school_erp; \
	fi

test: BENCHMARKS = ON
test: build
	cmake --build --preset $(PRESET) --target screenshots --parallel $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET) --parallel $(JOBS)

bench:
	$(MAKE) build BENCHMARKS=ON

# The programs that render screens to PNG files (build/test_programs/*_screenshots, theme_gallery).
screenshots: build
	cmake --build --preset $(PRESET) --target screenshots --parallel $(JOBS)
