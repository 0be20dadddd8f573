# Sourced by the browser build's scripts: the folders and emscripten's private settings.
# Debian's emscripten keeps its system libraries in a frozen cache; a writable copy under
# build/ lets it add the few it builds on first use, and nothing of the system changes.
web_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
web_build="$web_root/build/web"
web_prefix="$web_build/prefix"          # the libraries built for the browser
web_sources="$web_build/sources"        # their Debian source packages
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"  # emcc's optimizer needs acorn
export EM_CONFIG="$web_build/emscripten-config"
export EM_CACHE="$web_build/emscripten-cache"
web_jobs=${MAHJONG_JOBS:-$(nproc)}

web_setup_emscripten() {
  mkdir -p "$web_build"
  if [[ ! -d "$EM_CACHE" ]]; then
    echo "copying emscripten's system libraries to $EM_CACHE"
    # Linked where the file system allows (emscripten only adds files; it rewrites none).
    rm -rf "$EM_CACHE.part"
    cp -al /usr/share/emscripten/cache "$EM_CACHE.part" 2>/dev/null ||
      { rm -rf "$EM_CACHE.part" && cp -a /usr/share/emscripten/cache "$EM_CACHE.part"; }
    rm -f "$EM_CACHE.part/cache.lock"
    mv "$EM_CACHE.part" "$EM_CACHE"
  fi
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$EM_CONFIG.part"
  printf '\nCACHE = %s\n' "'$EM_CACHE'" >> "$EM_CONFIG.part"
  mv "$EM_CONFIG.part" "$EM_CONFIG"
}
