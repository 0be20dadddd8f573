#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's source
# packages: static, into build/web/prefix. Each library is built once; a stamp naming its
# source version marks it done, so later runs only check.
set -euo pipefail
source "$(dirname "$0")/env.sh"
web_setup_emscripten
mkdir -p "$web_sources" "$web_prefix"/{lib,include,lib/pkgconfig}

# A private package list with source lines: the system's own lists stay as they are.
apt_dir="$web_build/apt"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")
fetched_lists=0
fetch_source() {  # fetch_source PACKAGE: unpacks it under sources/, prints its folder
  local pkg=$1 dir
  dir=$(find "$web_sources" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [[ -z "$dir" ]]; then
    if [[ $fetched_lists -eq 0 ]]; then
      mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
        > "$apt_dir/sources.list"
      apt-get "${apt_opts[@]}" -qq update >&2
      fetched_lists=1
    fi
    (cd "$web_sources" && apt-get "${apt_opts[@]}" -qq source "$pkg" >&2) || true
    dir=$(find "$web_sources" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
    local orig
    orig=$(find "$web_sources" -maxdepth 1 -name "${pkg}_*.orig.tar.*" ! -name "*.asc" | head -n1)
    if [[ -z "$dir" && -n "$orig" ]]; then
      # The mirror may lack the packaging part; the upstream tarball alone builds the library.
      echo "$pkg: unpacking its upstream tarball without Debian's packaging" >&2
      local version unpack="$web_sources/.unpack-$pkg"
      version=$(basename "$orig" | sed -e "s/^${pkg}_//" -e 's/\.orig\.tar\..*//')
      rm -rf "$unpack" && mkdir -p "$unpack" && tar -xf "$orig" -C "$unpack"
      mv "$unpack"/* "$web_sources/$pkg-$version" && rm -rf "$unpack"
      dir="$web_sources/$pkg-$version"
    fi
  fi
  [[ -n "$dir" ]] || { echo "cannot unpack the source of $pkg" >&2; exit 1; }
  echo "$dir"
}

stamp_of() { echo "$web_prefix/.built-$(basename "$1")"; }

cmake_lib() {  # cmake_lib PACKAGE [SUBDIR] -- CMAKE_ARGS...
  local pkg=$1 sub=""; shift
  if [[ $# -gt 0 && $1 != -- ]]; then sub=$1; shift; fi
  [[ ${1:-} == -- ]] && shift
  local src; src=$(fetch_source "$pkg")
  local stamp; stamp=$(stamp_of "$src")
  [[ -f $stamp ]] && return 0
  echo "building $(basename "$src") for the browser"
  local out="$web_build/objects/$(basename "$src")"
  rm -rf "$out" && mkdir -p "$web_build/objects"
  emcmake cmake -S "$src/$sub" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$web_prefix" -DCMAKE_PREFIX_PATH="$web_prefix" -DCMAKE_FIND_ROOT_PATH="$web_prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$out.configure.log" 2>&1 || { tail -n 40 "$out.configure.log"; exit 1; }
  cmake --build "$out" -j"$web_jobs" > "$out.build.log" 2>&1 || { tail -n 40 "$out.build.log"; exit 1; }
  cmake --install "$out" > /dev/null
  touch "$stamp"
}

# A static library's pkg-config file, where its package installs none.
pc_file() {  # pc_file NAME VERSION LIBS REQUIRES
  cat > "$web_prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$web_prefix
Name: $1
Description: $1 for the browser build
Version: $2
Requires: $4
Libs: -L\${prefix}/lib $3
Cflags: -I\${prefix}/include/SDL2 -I\${prefix}/include
PC
}

cmake_lib libsdl2 -- -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
cmake_lib libsdl2-image -- -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
cmake_lib freetype -- -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
cmake_lib libsdl2-ttf -- -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib libsdl2-mixer -- -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB
pc_file SDL2_image 2 -lSDL2_image sdl2
pc_file SDL2_ttf 2 "-lSDL2_ttf -lfreetype" sdl2
pc_file SDL2_mixer 2 -lSDL2_mixer sdl2
cmake_lib pugixml -- -DPUGIXML_BUILD_TESTS=OFF
cmake_lib litehtml -- -DLITEHTML_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
cmake_lib googletest -- -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON

# SQLite: the amalgamation is made with the host's compiler, then compiled alone.
src=$(fetch_source sqlite3)
stamp=$(stamp_of "$src")
if [[ ! -f $stamp ]]; then
  echo "building $(basename "$src") for the browser"
  out="$web_build/objects/$(basename "$src")"
  rm -rf "$out" && mkdir -p "$out"
  (cd "$out" && "$src/configure" > configure.log 2>&1 && make sqlite3.c > amalgamation.log 2>&1) ||
    { echo "cannot make the SQLite amalgamation (see $out)" >&2; exit 1; }
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  emar rcs "$web_prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$web_prefix/include/"
  touch "$stamp"
fi

# picojson is one header: the Debian package's copy.
cmp -s /usr/include/picojson.h "$web_prefix/include/picojson.h" || cp /usr/include/picojson.h "$web_prefix/include/picojson.h"
