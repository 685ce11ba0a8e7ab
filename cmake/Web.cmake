# The browser's build (Emscripten): the library and the player of the page,
# from the desktop's sources, on the libraries tools/web-deps builds from
# Debian's source packages (VESTARA_WEB_DEPS, the prefix it prints).
set(VESTARA_WEB_DEPS "" CACHE PATH "The prefix of the web build's libraries (tools/web-deps)")
if(NOT VESTARA_WEB_DEPS OR NOT EXISTS "${VESTARA_WEB_DEPS}/lib/pkgconfig")
  message(FATAL_ERROR "VESTARA_WEB_DEPS must be the prefix tools/web-deps prints")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${VESTARA_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${VESTARA_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${VESTARA_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Debian's emcc runs its JavaScript tools with the machine's node, which
# finds Debian's modules (acorn) only when told where they are.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()

# Libraries of objects: the factories register from objects that nothing
# names, which an archive would leave out of the program.
set(VESTARA_LIBRARY_KIND OBJECT)
# Assimp and libopenmpt throw and catch as they read; so do we.
add_compile_options(-fexceptions)
# Loki holds things in std::auto_ptr, which libc++ leaves out of C++17 unless asked.
add_compile_definitions(_LIBCPP_ENABLE_CXX17_REMOVED_AUTO_PTR)
add_link_options(-fexceptions)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(VESTARA_WEB_PLAYER_DIR ${CMAKE_BINARY_DIR}/share/vestara/web)

find_package(PkgConfig REQUIRED)
foreach(module LIBXML2:libxml-2.0 PHYSFS:physfs OPENMPT:libopenmpt SNDFILE:sndfile SAMPLERATE:samplerate
               AUBIO:aubio KISSFFT:kissfft-float STB:stb ZLIB:zlib PNG:libpng JPEG:libjpeg ASSIMP:assimp
               MINIZIP:minizip)
  string(REPLACE ":" ";" pair ${module})
  list(GET pair 0 prefix)
  list(GET pair 1 name)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${name})
endforeach()
# libsndfile is a static library here: the codecs it reads Ogg Vorbis, FLAC
# and Opus with are linked as its pkg-config file names them for that.
target_link_libraries(PkgConfig::SNDFILE INTERFACE ${SNDFILE_STATIC_LDFLAGS})
find_package(glm REQUIRED CONFIG)
find_library(LOKI_LIBRARY NAMES loki REQUIRED)

add_subdirectory(quenda)
add_subdirectory(engine)
add_subdirectory(web)
add_subdirectory(bench/web)
