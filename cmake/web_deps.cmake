# The web build's libraries (emcmake, Debian's emscripten): SDL2, its add-ons, FreeType and SQLite
# come as static libraries from the prefix scripts/web builds; nothing is taken from the host but
# header-only nlohmann-json and GoogleTest's sources. The targets carry the names the native
# build's pkg-config gives, so the layers below link the same way.
set(WHISKERS_WEB_PREFIX "$ENV{HOME}/.cache/whiskers-web/prefix" CACHE PATH
    "Where scripts/web installed the libraries built for the web")
set(_p ${WHISKERS_WEB_PREFIX})
foreach(lib SDL2_ttf SDL2_image SDL2 freetype sqlite3)
  if(NOT EXISTS ${_p}/lib/lib${lib}.a)
    message(FATAL_ERROR "${_p}/lib/lib${lib}.a is missing: run scripts/web first")
  endif()
endforeach()

# Static order: the add-ons before SDL, SDL_ttf before FreeType.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${_p}/lib/libSDL2_ttf.a;${_p}/lib/libSDL2_image.a;${_p}/lib/libSDL2.a;${_p}/lib/libfreetype.a")
add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLITE PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${_p}/include" INTERFACE_LINK_LIBRARIES "${_p}/lib/libsqlite3.a")

# Only nlohmann's own folder of the host's headers: /usr/include itself would bring the host's libc.
set(_json ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_json})
if(NOT EXISTS ${_json}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${_json}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_json})

# No threads in a plain page (shared memory would need a cross-origin-isolated server).
add_library(Threads::Threads INTERFACE IMPORTED)

# Routines are coroutines; this libc++ has them under <experimental/coroutine>, which needs tail
# calls (and so rules out ASYNCIFY: the browser drives the frame loop instead).
add_compile_options(-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine
                    # the JavaScript inside EM_ASM names its arguments $0, $1...
                    -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
# SDL's audio resumes the browser's audio context on the first tap; its names start with "$",
# which the build tools mangle, so they come from a file.
add_link_options(-mtail-call -fexceptions -sALLOW_MEMORY_GROWTH=1
                 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json)
