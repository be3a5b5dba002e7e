# daziv_embed_page_scripts(<output.cpp> HEADER <include path> NAMESPACE <C++ namespace>
#                          SCRIPTS <name>=<file.js>...): makes <output.cpp> (in the build folder)
# hold each script file, relative to the calling folder, as the std::string_view <name> of
# <namespace>, which <include path> declares. The source is made again whenever a script changes.
set(_daziv_embed_scripts ${CMAKE_CURRENT_LIST_DIR}/embed_scripts.cmake)

function(daziv_embed_page_scripts output)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;NAMESPACE" "SCRIPTS")
  if(NOT arg_HEADER OR NOT arg_NAMESPACE OR NOT arg_SCRIPTS)
    message(FATAL_ERROR "daziv_embed_page_scripts needs HEADER, NAMESPACE and SCRIPTS")
  endif()
  set(_pairs)
  set(_files)
  foreach(_pair IN LISTS arg_SCRIPTS)
    string(REPLACE "=" ";" _parts "${_pair}")
    list(GET _parts 0 _name)
    list(GET _parts 1 _path)
    get_filename_component(_path "${_path}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND _pairs "${_name}=${_path}")
    list(APPEND _files ${_path})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DSCRIPTS=${_pairs}" -DHEADER=${arg_HEADER}
            -DNAMESPACE=${arg_NAMESPACE} -P ${_daziv_embed_scripts}
    DEPENDS ${_files} ${_daziv_embed_scripts}
    COMMENT "Embedding the page scripts of ${arg_HEADER}"
    VERBATIM)
endfunction()
