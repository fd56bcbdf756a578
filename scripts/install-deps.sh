#!/usr/bin/env bash
# Installs the Debian packages one task needs; does nothing when all are present.
#   install-deps.sh run|test|bench|package|fuzz|format|all
# run      building and starting the application
# test     run, plus what the test suite reads PDFs and checks them with
# bench    run, plus Google Benchmark
# package  run, plus what CPack needs to build the Debian package
# fuzz     test, plus clang and its sanitizer runtimes for the fuzz targets
# format   clang-format, which checks the sources' formatting
set -euo pipefail

build_and_run=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-svg-dev qt6-translations-l10n qt6-image-formats-plugins
    qcoro-qt6-dev libsqlite3-dev libsqlitecpp-dev libhpdf-dev libcsv-dev
    libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
    xdg-utils
)
test_only=(libpoppler-cpp-dev qpdf)
bench_only=(libbenchmark-dev)
package_only=(file)
fuzz_only=(clang libclang-rt-14-dev)
format_only=(clang-format)

case "${1:-}" in
    run) packages=("${build_and_run[@]}") ;;
    test) packages=("${build_and_run[@]}" "${test_only[@]}") ;;
    bench) packages=("${build_and_run[@]}" "${bench_only[@]}") ;;
    package) packages=("${build_and_run[@]}" "${package_only[@]}") ;;
    fuzz) packages=("${build_and_run[@]}" "${test_only[@]}" "${fuzz_only[@]}") ;;
    format) packages=("${format_only[@]}") ;;
    all) packages=("${build_and_run[@]}" "${test_only[@]}" "${bench_only[@]}" "${package_only[@]}" "${fuzz_only[@]}" "${format_only[@]}") ;;
    *)
        echo "usage: $0 run|test|bench|package|fuzz|format|all" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "kinlark: missing packages: ${missing[*]}; install them as root with: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi

echo "Installing missing packages: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
