# The commands the README names. Everything builds with CMake under build/<preset>.
PRESET ?= release
BUILD_DIR := build/$(PRESET)
ARTEFACTS := $(BUILD_DIR)/src/Quillmere_artefacts/$(if $(filter debug,$(PRESET)),Debug,Release)
DEMO_OUT := demo/out

# make install puts the plug-ins and their factory presets where Linux hosts look for them, and
# the programs on the PATH.
PREFIX ?= $(HOME)
VST3_DIR := $(PREFIX)/.vst3
VST3_PRESET_DIR := $(VST3_DIR)/presets/Tallowbark Industries/Quillmere
LV2_DIR := $(PREFIX)/.lv2
BIN_DIR := $(PREFIX)/.local/bin
PRESETS := $(BUILD_DIR)/presets

# The instrumented configurations (cmake/QuillmereSanitizers.cmake) each build only the test
# executables that matter for them, in folders of their own. They build at -O1, which the
# sanitizers are made for and which compiles JUCE far faster than the release build's -O3.
INSTRUMENTED = cmake -S . -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
ASAN_TESTS := quillmere_dsp_tests quillmere_processor_tests quillmere_layout_tests \
	quillmere_preferences_tests quillmere_concurrency_tests
TSAN_TESTS := quillmere_concurrency_tests
SANITIZER_ENV = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp \
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
FUZZ_SECONDS ?= 60
# make test's share of fuzzing, per target.
TEST_FUZZ_SECONDS ?= 20
STRESS_MINUTES ?= 10
# Minutes of audio on which make bench compares every vector path with the reference engine.
AGREEMENT_MINUTES ?= 10

.PHONY: all bootstrap configure build test check-format test-asan test-tsan fuzz stress demo bench package install \
	uninstall format clean windows test-windows bench-windows arm64 test-arm64

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

# Host and editor tests need a display; xvfb-run gives them one, also in CI. After the plain tests
# come the sanitizer builds and a short fuzz run.
# The package first: one of the tests unpacks and runs it. The layout of the sources is checked
# before anything is built.
test: check-format package
	@xvfb-run -a ctest --preset $(PRESET)
	@$(MAKE) --no-print-directory test-asan test-tsan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-arm64

# Runs each of the given test executables of a build folder; $(1) folder, $(2) executables, $(3)
# what runs them (an emulator), if anything.
run-tests = for test in $(2); do \
		echo "$(1): $$test"; \
		$(SANITIZER_ENV) xvfb-run -a $(3) $$(find $(1)/tests -name $$test -type f) --gtest_brief=1 \
			|| exit 1; \
	done

# AddressSanitizer and UndefinedBehaviorSanitizer on the engine, processor, state, layout and
# preferences tests.
test-asan: bootstrap
	@$(INSTRUMENTED) -B build/asan -DQUILLMERE_SANITIZER=address >/dev/null
	@cmake --build build/asan -j 2 --target $(ASAN_TESTS)
	@$(call run-tests,build/asan,$(ASAN_TESTS))

# ThreadSanitizer on the test that runs the message thread and the audio thread together.
test-tsan: bootstrap
	@$(INSTRUMENTED) -B build/tsan -DQUILLMERE_SANITIZER=thread >/dev/null
	@cmake --build build/tsan -j 2 --target $(TSAN_TESTS)
	@$(call run-tests,build/tsan,$(TSAN_TESTS))

# Every fuzz target for FUZZ_SECONDS from its seed corpus (tests/fuzz/corpus); fails on a finding.
fuzz: bootstrap
	@$(INSTRUMENTED) -B build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DQUILLMERE_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j 2 --target quillmere_fuzzers
	@tests/fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS)

# The Windows release, cross-built with Debian's MinGW-w64 into build/windows against libraries
# that scripts/windows-deps builds from Debian's sources; what runs of it runs under wine, in a
# wine prefix of the build's own.
WINDOWS_DEPS := build/windows-deps
windows: bootstrap
	@scripts/windows-deps $(WINDOWS_DEPS)
	@cmake --preset windows >/dev/null
	@scripts/with-wine $(WINDOWS_DEPS) cmake --build --preset windows

# The engine and processor tests and the Windows programs' own tests, under wine and Xvfb.
test-windows: windows
	@xvfb-run -a scripts/with-wine $(WINDOWS_DEPS) ctest --preset windows

# The Windows build's engine table under wine, then one cell beside the Linux build's, then a
# minute of each build's reference engine against the other's.
bench-windows: windows
	@cmake --build --preset $(PRESET) --target quillmere_engine_bench quillmere_engine_agreement
	@scripts/with-wine $(WINDOWS_DEPS) wine build/windows/bench/quillmere_engine_bench.exe
	@scripts/with-wine $(WINDOWS_DEPS) bench/windows-vs-linux
	@scripts/with-wine $(WINDOWS_DEPS) bench/windows-reference-vs-linux

# The 64-bit ARM release (Raspberry Pi OS, MOD-, Zynthian- and PiPedal-style boards), cross-built
# with Debian's aarch64 compilers into build/arm64 against Debian's arm64 libraries, with its
# Debian package; what runs of it (tests, build-time tools) runs under qemu.
ARM64_DEPS := build/arm64-deps
arm64: build
	@scripts/arm64-deps $(ARM64_DEPS)
	@cmake --preset arm64 >/dev/null
	@cmake --build --preset arm64
	@cd build/arm64 && DEB_HOST_ARCH=arm64 cpack --config CPackConfig.cmake >/dev/null
	@echo "Built build/arm64/$$(cd build/arm64 && ls quillmere_*_arm64.deb)"

# Under qemu: the engine's tests (every path against the reference, the golden table) and the
# processor's and saved state's, then the renderer and the LV2 against this machine's build; and the
# LV2's processing binary needs no display there either.
test-arm64: arm64 build
	@$(call run-tests,build/arm64,quillmere_dsp_tests quillmere_processor_tests,qemu-aarch64-static -L /usr/aarch64-linux-gnu)
	@tests/arm64/renders-as-on-x86.sh $(BUILD_DIR) build/arm64 $(ARM64_DEPS)
	@tests/lv2/processing-needs-no-display.sh build/arm64/src/Quillmere_artefacts/Release/LV2/Quillmere.lv2

# The long run, not part of make test: STRESS_MINUTES of audio at each of three sample rates.
stress: bootstrap
	@cmake -S . -B build/stress -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_STRESS=ON >/dev/null
	@cmake --build build/stress -j 2 --target quillmere_stress
	@QUILLMERE_STRESS_MINUTES=$(STRESS_MINUTES) build/stress/tests/stress/quillmere_stress

demo: build
	@tools/demo/run-demo $(BUILD_DIR) $(DEMO_OUT)

bench: bootstrap
	@cmake --preset $(PRESET) -DQUILLMERE_BUILD_BENCHMARKS=ON >/dev/null
	@cmake --build --preset $(PRESET) --target quillmere_bench quillmere_engine_bench \
		quillmere_sleep_bench quillmere_engine_agreement quillmere_idle_floor \
		quillmere_editor_open_bench quillmere_preset_folder_bench Quillmere_Standalone
	@$(BUILD_DIR)/bench/quillmere_bench
	@$(BUILD_DIR)/bench/quillmere_engine_bench
	@$(BUILD_DIR)/bench/quillmere_sleep_bench src/resources/factory-presets.json
	@$(BUILD_DIR)/bench/quillmere_engine_agreement $(AGREEMENT_MINUTES)
	@xvfb-run -a $(BUILD_DIR)/bench/quillmere_editor_open_bench
	@$(BUILD_DIR)/bench/quillmere_preset_folder_bench
	@bench/editor-idle $(BUILD_DIR)
	@bench/editor-idle $(BUILD_DIR) 20 3 200

# The Debian package, in the build folder: $(BUILD_DIR)/quillmere_1.0.0_amd64.deb.
package: build
	@cmake --build --preset $(PRESET) --target package

install: build
	@mkdir -p $(VST3_DIR) "$(VST3_PRESET_DIR)" $(LV2_DIR) $(BIN_DIR)
	@rm -rf $(VST3_DIR)/Quillmere.vst3 $(LV2_DIR)/Quillmere.lv2 $(LV2_DIR)/Quillmere-presets.lv2
	@cp -r $(ARTEFACTS)/VST3/Quillmere.vst3 $(VST3_DIR)/
	@cp -r $(ARTEFACTS)/LV2/Quillmere.lv2 $(PRESETS)/lv2/Quillmere-presets.lv2 $(LV2_DIR)/
	@cp $(PRESETS)/vst3/*.vstpreset "$(VST3_PRESET_DIR)/"
	@install -m 755 $(ARTEFACTS)/Standalone/Quillmere $(BIN_DIR)/quillmere
	@install -m 755 $(BUILD_DIR)/tools/render/quillmere-render $(BIN_DIR)/quillmere-render
	@echo "Installed $(VST3_DIR)/Quillmere.vst3 with its presets in $(VST3_PRESET_DIR),"
	@echo "          $(LV2_DIR)/Quillmere.lv2 and $(LV2_DIR)/Quillmere-presets.lv2,"
	@echo "          $(BIN_DIR)/quillmere and $(BIN_DIR)/quillmere-render"

uninstall:
	@rm -rf $(VST3_DIR)/Quillmere.vst3 $(LV2_DIR)/Quillmere.lv2 $(LV2_DIR)/Quillmere-presets.lv2
	@# Only the factory presets: the folder is where hosts save the user's own presets too.
	@for preset in $(PRESETS)/vst3/*.vstpreset; do \
		rm -f "$(VST3_PRESET_DIR)/$$(basename "$$preset")"; \
	done
	@rmdir -p --ignore-fail-on-non-empty "$(VST3_PRESET_DIR)" 2>/dev/null || true
	@rm -f $(BIN_DIR)/quillmere $(BIN_DIR)/quillmere-render
	@echo "Removed Quillmere from $(VST3_DIR), $(LV2_DIR) and $(BIN_DIR)"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: bootstrap
	@scripts/check-format

clean:
	@rm -rf build
