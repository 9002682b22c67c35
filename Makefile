# Thin front door over the CMake presets.
.PHONY: run test build setup setup-test clean

setup:
	bash scripts/setup.sh

setup-test:
	bash scripts/setup.sh --test

build: setup
	cmake --preset default
	cmake --build --preset default

run: build
	./build/zunpo

test: setup-test
	cmake --workflow --preset default

clean:
	rm -rf build
