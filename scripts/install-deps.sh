#!/bin/bash
# Installs the Debian packages Vokabrix needs to build, test and run.
# Idempotent: packages that are already installed are skipped.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libwxgtk3.2-dev
  librtaudio-dev libmpg123-dev libmp3lame-dev libzip-dev
  libcsv-dev  # the word list reader
  libemf2svg-dev librsvg2-dev
  libpng-dev  # tests write pictures of any size row by row
  libdeflate-dev  # the PNG encoder of card pictures
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick
  gnuplot-nox
  zip unzip  # only the packing benchmark compares with them
  pulseaudio pulseaudio-utils
  lame twolame ffmpeg sox libsox-fmt-mp3
  texlive-latex-base texlive-latex-recommended texlive-latex-extra texlive-lang-german
  texlive-fonts-recommended
  poppler-utils  # pdftotext and pdfimages read the exported documents in the tests
  ghostscript
  fonts-dejavu-core
  wx3.2-i18n locales openbox libgtk-3-dev
  libxtst-dev libxdamage-dev  # the key driver of the learning turn benchmark
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The toolkit's stock dialogs speak German through the de_DE.UTF-8 locale;
# the program falls back to the toolkit's catalogs alone when it is missing.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: generating the locale de_DE.UTF-8"
  if ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
