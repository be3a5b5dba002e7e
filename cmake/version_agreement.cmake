# The version is the project's (CMakeLists.txt). The program's configuration and the page carry
# it too; the configure step stops when either says another.

# daziv_require_version(<file> <regex>): the first match of <regex> in <file> (relative to the
# source root) has the version as its first group.
function(daziv_require_version file regex)
  set(_path ${DAZIV_SOURCE_ROOT}/${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_path})
  file(READ ${_path} _text)
  if(NOT _text MATCHES "${regex}")
    message(FATAL_ERROR "${file} no longer shows the program's version where the build looks "
                        "for it (${regex}); CMakeLists.txt says ${PROJECT_VERSION}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} gives the version ${CMAKE_MATCH_1}, CMakeLists.txt gives "
                        "${PROJECT_VERSION}: make them agree (CMakeLists.txt is the source)")
  endif()
endfunction()

daziv_require_version(app/context/app_configuration_values.h
                      "kVersionText = \"([0-9A-Za-z.+-]+)\"")
daziv_require_version(src/index.html " v([0-9A-Za-z.+-]+)</p>")
