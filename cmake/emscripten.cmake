# Compiling for the web with Debian's emscripten package: its own toolchain file, with the Python
# and Node it was packaged for whatever comes first on PATH.
#  - emcc runs on the first python3 on PATH: another one (pyenv's shims, say) costs half a second
#    more at each of the build's hundreds of compiler starts.
#  - emcc's optimising link runs JavaScript tools that need acorn, which a Node from elsewhere
#    does not find unless pointed at Debian's JavaScript modules.
set(KEYSTORM_EMSCRIPTEN_ENV env EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${KEYSTORM_EMSCRIPTEN_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${KEYSTORM_EMSCRIPTEN_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${KEYSTORM_EMSCRIPTEN_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${KEYSTORM_EMSCRIPTEN_ENV})

# Programs built here (the test programs) run under Node; its experimental fetch() would make
# Emscripten's loader fetch the .wasm as from a web server instead of reading the file.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch)

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The static prefix given as CMAKE_PREFIX_PATH lies outside Emscripten's sysroot: search it as
# given, and first. The sysroot has an SDL2 package of its own, which asks for Emscripten's port of
# SDL, downloaded from the internet.
list(PREPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
