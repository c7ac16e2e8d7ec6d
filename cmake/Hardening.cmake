# Hardened builds: the flags Debian's dpkg-buildflags gives with hardening=+all.
#   compile  -fstack-protector-strong -fstack-clash-protection -fcf-protection
#            -D_FORTIFY_SOURCE=2 (optimised builds only: it does nothing at -O0, and warns)
#   link     -Wl,-z,relro -Wl,-z,now, position-independent executables
# Each flag is used only where the compiler or linker takes it, so the same tree builds with
# Clang and for Windows. Windows gets the PE image's own defaults (ASLR, DEP) from the linker; the
# stack protector and FORTIFY would tie the program to libssp's DLL there, so they are left out.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

function(keystorm_try_compile_flag flag var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
  endif()
endfunction()

function(keystorm_try_link_flag flag var)
  check_linker_flag(CXX ${flag} ${var})
  if(${var})
    add_link_options(${flag})
  endif()
endfunction()

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT WIN32)
  keystorm_try_compile_flag(-fstack-protector-strong KEYSTORM_HAVE_STACK_PROTECTOR)
  keystorm_try_compile_flag(-fstack-clash-protection KEYSTORM_HAVE_STACK_CLASH)
  keystorm_try_compile_flag(-fcf-protection KEYSTORM_HAVE_CF_PROTECTION)
  # The sanitizers check memory accesses themselves and do not see through FORTIFY's wrappers.
  if(NOT KEYSTORM_SANITIZE)
    # -U first: CXXFLAGS from a packaging tool may already name another level.
    add_compile_options(
      "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  # GCC records its flags in the debug information; Clang only when asked. The hardening test
  # reads them there (stack clash probes leave no other mark).
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    keystorm_try_compile_flag(-grecord-command-line KEYSTORM_HAVE_RECORD_COMMAND_LINE)
  endif()
  keystorm_try_link_flag(LINKER:-z,relro KEYSTORM_HAVE_RELRO)
  keystorm_try_link_flag(LINKER:-z,now KEYSTORM_HAVE_BIND_NOW)
endif()
