# SDL belongs to the SDL backend (host/sdl) alone. Every other target compiles with a folder of
# fence headers searched before the system's: one for each header SDL and SDL2_ttf install, under
# both names a source may use (<SDL.h> and <SDL2/SDL.h>), each stopping the build with a sentence
# that says why. So a screen, the host core or the app that includes SDL fails to compile, with
# GCC and Clang, natively and for Windows.
#
# A target that truly needs SDL (the backend, the program's main, the backend's tests and the
# benchmarks) says so with keystorm_use_sdl(), which takes the fence away from that target and
# links SDL to it privately.
set(KEYSTORM_SDL_FENCE ${CMAKE_BINARY_DIR}/sdl-fence)
include_directories(BEFORE ${KEYSTORM_SDL_FENCE})

# Writes the fence for every header in the include folders of the given SDL targets. Called once
# SDL has been found (host/sdl).
function(keystorm_sdl_fence)
  set(headers SDL.h SDL_ttf.h)
  foreach(target IN LISTS ARGN)
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      file(GLOB found RELATIVE ${dir} ${dir}/SDL*.h ${dir}/begin_code.h ${dir}/close_code.h)
      list(APPEND headers ${found})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  foreach(header IN LISTS headers)
    foreach(name ${header} SDL2/${header})
      file(CONFIGURE OUTPUT ${KEYSTORM_SDL_FENCE}/${name} CONTENT
        "#error \"<${name}>: only the SDL backend (host/sdl) includes SDL; this target reaches the \
platform through host/Backend.h. A target that truly needs SDL says so with keystorm_use_sdl() in \
its CMakeLists.txt.\"\n")
    endforeach()
  endforeach()
endfunction()

# The target includes and links SDL, privately: the fence is taken away from it alone.
#   keystorm_use_sdl(target)              SDL and SDL2_ttf, as the backend has them
#   keystorm_use_sdl(target library...)   just the SDL libraries named
function(keystorm_use_sdl target)
  get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
  list(REMOVE_ITEM dirs ${KEYSTORM_SDL_FENCE})
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${dirs})
  if(ARGN)
    target_link_libraries(${target} PRIVATE ${ARGN})
  else()
    target_link_libraries(${target} PRIVATE keystorm_sdl_api)
  endif()
endfunction()
