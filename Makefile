# make run   builds velmora and runs it in this terminal, in build/run/, which
#            gets the sample examples/NETWORK.INF when it has none (RUN_DIR=dir
#            runs it in another directory, where it reads NETWORK.INF and saves)
# make test  builds everything and runs every test
# make install [PREFIX=/usr/local] [DESTDIR=]  a Release build, installed
# make package  the Debian packages in build-package/ (dpkg-buildpackage on a
#               copy of the tree), checked by lintian
# make windows  the Windows release, cross-built with mingw-w64: in
#               build-windows/, velmora.exe (no debug information) and
#               velmora-<version>-windows.zip
# make windows-debug  build-windows-debug/velmora.exe, with debug information
# make test-windows  its tests under wine, and velmora.exe under wine in a
#                    pseudo-terminal (a test program of a Linux build)
# make screenshots  the README's pictures in docs/, from xterm on a virtual display
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
PACKAGE_BUILD ?= build-package
WINDOWS_BUILD ?= build-windows
WINDOWS_DEBUG_BUILD ?= build-windows-debug
WINE_TEST_BUILD ?= build-windows-e2e
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix wine64 googletest zip
SCREENSHOT_PACKAGES = xvfb xterm x11-apps xdotool netpbm xfonts-base
JOBS ?= $(shell nproc)
OWN_RUN_DIR = $(BUILD)/run
RUN_DIR ?= $(OWN_RUN_DIR)
PREFIX ?= /usr/local

.PHONY: run test test-sanitize build release install package windows windows-debug test-windows screenshots deps bench clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
ifeq ($(RUN_DIR),$(OWN_RUN_DIR))
	@mkdir -p $(RUN_DIR)
	@find $(RUN_DIR) -maxdepth 1 -iname NETWORK.INF | grep -q . || cp examples/NETWORK.INF $(RUN_DIR)/
endif
	@cd $(RUN_DIR) && $(abspath $(BUILD))/velmora

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)"

# lintian's errors and warnings fail the target.
package:
	@scripts/install-deps.sh build-essential debhelper dpkg-dev lintian
	@scripts/debian-package.sh $(PACKAGE_BUILD) $(JOBS)

windows:
	@scripts/install-deps.sh $(WINDOWS_PACKAGES)
	@cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_zip

windows-debug:
	@scripts/install-deps.sh $(WINDOWS_PACKAGES)
	@cmake -S . -B $(WINDOWS_DEBUG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(WINDOWS_DEBUG_BUILD) -j $(JOBS) --target velmora

# The release build's tests and the release's velmora.exe; both test runs
# end with no wine process of the prefix left, pass or fail.
test-windows: windows
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@cmake -S . -B $(WINE_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELMORA_WINDOWS_EXE=$(abspath $(WINDOWS_BUILD))/velmora.exe >/dev/null
	@cmake --build $(WINE_TEST_BUILD) -j $(JOBS) --target velmora_wine_test velmora_wine_door_test
	@status=0; \
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) || status=1; \
	ctest --test-dir $(WINE_TEST_BUILD) -L wine --output-on-failure -j $(JOBS) || status=1; \
	scripts/wine-run.sh $(WINDOWS_BUILD)/wine-prefix --stop; \
	exit $$status

screenshots: build
	@scripts/install-deps.sh $(SCREENSHOT_PACKAGES)
	@scripts/screenshots.sh $(BUILD)

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) $(WINDOWS_DEBUG_BUILD) \
	  $(WINE_TEST_BUILD)
