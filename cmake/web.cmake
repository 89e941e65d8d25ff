# The browser build: emscripten (the `web` preset), single-threaded, WebGL 2, OpenAL on WebAudio,
# IndexedDB for the data folder. Its libraries come from build/web/deps/prefix, built from Debian's
# source packages by scripts/build-web-deps.sh and found by the ordinary find_package calls. The
# desktop halves (SDL2, EGL, libcurl) give way to the browser's own; nothing here touches the native
# build.
set(RIDEOUT_WEB ON)

# Coroutines resume by tail calls; wasm has them only with this feature.
# libc++ 13 keeps the coroutine library in std::experimental (see engine/core/coroutine.h).
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sDISABLE_EXCEPTION_CATCHING=0)
add_compile_options(-fexceptions)

# Emscripten links OpenAL (on WebAudio) itself.
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
  set(OpenAL_FOUND TRUE)
endif()

# The test programs of the web build run under node on the real file system.
set(RIDEOUT_WEB_TEST_FOLDERS engine/core engine/web traffic game)
