# make run   builds velmora and runs it in this terminal (RUN_DIR=dir runs
#            it in another directory, where it reads NETWORK.INF and saves)
# make test  builds everything and runs every test
# make install [PREFIX=/usr/local] [DESTDIR=]  a Release build, installed
# make package  the Debian package velmora_<version>_<arch>.deb, checked by lintian
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
RUN_DIR ?= .
PREFIX ?= /usr/local

.PHONY: run test test-sanitize build release install package deps bench clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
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

# lintian's errors fail the target; its warnings and notes are shown.
package: release
	@scripts/install-deps.sh dpkg-dev file lintian
	@rm -f $(RELEASE_BUILD)/velmora_*.deb
	@cd $(RELEASE_BUILD) && cpack -G DEB
	@lintian --display-info $(RELEASE_BUILD)/velmora_*.deb

bench: build
	@bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD)
