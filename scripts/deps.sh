#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang-16 libclang-rt-16-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libeigen3-dev glslang-tools glslang-dev spirv-tools libspirv-cross-c-shared-dev libosd-dev
  libfreeimage-dev libfreetype-dev
  libglew-dev libx11-dev libgl-dev libglx-dev libopengl-dev libglu1-mesa-dev libgl1-mesa-dri
  libwxgtk3.2-dev
  locales fonts-dejavu-core imagemagick xvfb xauth
  libassimp-dev assimp-testmodels
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "deps: need root to run: $*" >&2; return 1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the number-format tests.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  as_root localedef -i fr_FR -f UTF-8 fr_FR.UTF-8 || echo "deps: could not generate fr_FR.UTF-8" >&2
fi
