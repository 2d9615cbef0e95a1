# make run   installs what is missing, builds and starts the editor
# make test  installs what is missing, builds with sanitizers and runs every test
JOBS ?= $(shell nproc)
# WERROR=ON turns warnings in our own code into errors (CI does).
WERROR ?= OFF

.PHONY: deps run build test fuzz bench install clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_BUILD_TESTS=OFF -DZEM_WERROR=$(WERROR) >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build
	./build/release/app/zem-editor

test: deps
	@cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEM_SANITIZE=ON -DZEM_WERROR=$(WERROR) >/dev/null
	@cmake --build build/asan -j $(JOBS)
	cd build/asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	fuzz/run.sh $(or $(SECONDS),60)

bench: build
	@scripts/install-deps.sh --bench
	bench/read_write.py

# make install PREFIX=DIR: the programs, desktop entry, MIME type and icons under DIR.
PREFIX ?= /usr/local
install: build
	cmake --install build/release --prefix $(PREFIX)

clean:
	rm -rf build
