# Thin wrapper around CMake; every target first makes sure the Debian packages are there.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build test test-kernel run bench clean install uninstall

all: build

deps:
	@scripts/install-deps

# Configures when there is no build yet or it has another build type.
configure: deps
	@grep -qx 'CMAKE_BUILD_TYPE:[A-Z]*=$(BUILD_TYPE)' $(BUILD)/CMakeCache.txt 2>/dev/null \
	  || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The kernel's tests alone, quick: no GUI test, no display.
test-kernel: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quarn_kernel_tests
	@$(BUILD)/tests/kernel/quarn_kernel_tests --gtest_brief=1

run: build
	@scripts/run $(BUILD)

# Benchmarks live in a build of their own so that `make test` never builds them.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
# Training against FANN, short: TRAIN_BENCH_ARGS= runs the full table of docs/kernel.md.
TRAIN_BENCH_ARGS ?= --epochs 20 --seeds 3 diabetes robot parity8

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUARN_BUILD_BENCH=ON -DQUARN_BUILD_GUI=ON
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target quarn_bench quarn_train_bench quarn quarn_bare_frame quarn_launch_and_wait quarn_dialog_bench
	@$(BENCH_BUILD)/bench/quarn_bench $(BENCH_ARGS)
	@$(BENCH_BUILD)/bench/quarn_train_bench $(TRAIN_BENCH_ARGS)
	@bench/startup.sh $(BENCH_BUILD)

# The scripts' own builds are build-*/ (build-san, build-fuzz, ...); -type d
# leaves alone a link of that name and whatever it points to.
clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD)
	find . -maxdepth 1 -type d -name 'build-*' -exec rm -rf {} +

# Into CMake's prefix (/usr/local), or PREFIX=...; DESTDIR=... stages it.
PREFIX ?=

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Undoes `make install` (`cmake --install $(BUILD)`): the manifest's files, then
# the folders that install made, deepest first, where they are empty now. The
# manifest leaves DESTDIR out; give the install's DESTDIR here too.
uninstall:
	@test -f $(BUILD)/install_manifest.txt \
	  || { echo "uninstall: no $(BUILD)/install_manifest.txt: nothing installed from $(BUILD)" >&2; exit 1; }
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -r -d '\n' rm -fv
	@test ! -f $(BUILD)/install_folders.txt || LC_ALL=C sort -r $(BUILD)/install_folders.txt \
	  | while read -r d; do [ -d "$$d" ] && rmdir "$$d" 2>/dev/null && echo "removed folder '$$d'" || true; done
	@rm -f $(BUILD)/install_folders.txt

# Debian packages in $(BUILD)/, built by debian/rules (dpkg-buildpackage):
# quarn, libquarn-kernel-dev and quarn-dbgsym, with the .buildinfo and .changes.
# Without the tests, which `make test` and CI run.
.PHONY: package
package: deps
	@scripts/install-deps package
	@DEB_BUILD_OPTIONS="nocheck $(DEB_BUILD_OPTIONS)" scripts/build-deb $(BUILD) -Pnocheck -j$(JOBS)

# The source release $(DIST_DIR)/quarn-VERSION.tar.xz: the tree at COMMIT,
# without debian/ (scripts/dist).
DIST_DIR ?= $(BUILD)
COMMIT ?= HEAD
.PHONY: dist
dist:
	@scripts/dist $(DIST_DIR) $(COMMIT)

# Reproducible artefacts: file dates from the last commit unless the caller set
# one; `make windows` too, as it links the quarn.exe the installer takes.
LAST_COMMIT_TIME := $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(LAST_COMMIT_TIME),)
package windows windows-package: export SOURCE_DATE_EPOCH ?= $(LAST_COMMIT_TIME)
endif

# The program for Windows, cross-built against wxMSW from Debian's sources
# (scripts/build-wxmsw keeps that build in ~/.cache/quarn), and its installer.
WINDOWS_BUILD ?= build-windows

.PHONY: windows windows-package
# A build made with another toolchain file (an older checkout's) starts afresh:
# CMake goes on including the one a build folder was first configured with.
windows:
	@scripts/install-deps windows
	@wx=$$(JOBS=$(JOBS) scripts/build-wxmsw) && \
	  toolchain=$$(cat $(WINDOWS_BUILD)/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null | sed -n 's/^include("\(.*\)")$$/\1/p') && \
	  cmake --preset windows -B $(WINDOWS_BUILD) \
	    $$([ -z "$$toolchain" ] || [ "$$toolchain" = "$(CURDIR)/cmake/toolchain-mingw-w64-x86_64.cmake" ] || echo --fresh) \
	    -DwxWidgets_CONFIG_EXECUTABLE=$$wx/bin/wx-config -DCMAKE_FIND_ROOT_PATH=$$wx >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target quarn
	@ls -l $(WINDOWS_BUILD)/quarn.exe

windows-package: windows
	@cmake --build $(WINDOWS_BUILD) --target quarn_setup
	@ls -l $(WINDOWS_BUILD)/quarn-setup.exe
