include_guard(GLOBAL)

# daziv_add_asset_table(<target> ROOT <folder> FUNCTION <namespace::name> HEADER <include path>)
#
# A static library that embeds every file below ROOT: the generator writes a header, included as
# HEADER, declaring FUNCTION, and the source defining it. Any change below ROOT, a file added or
# removed included, regenerates the table.
function(daziv_add_asset_table target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "ROOT;FUNCTION;HEADER" "")
  foreach(_required ROOT FUNCTION HEADER)
    if(NOT ARG_${_required})
      message(FATAL_ERROR "daziv_add_asset_table(${target}): ${_required} is required")
    endif()
  endforeach()

  file(GLOB_RECURSE _front_end_files CONFIGURE_DEPENDS ${ARG_ROOT}/*)
  if(NOT _front_end_files)
    # The build of ${target} then stops with the generator's own message; everything else builds.
    message(WARNING "${ARG_ROOT} holds no file yet: ${target} cannot be built until it does")
  endif()

  set(_generated_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_generated)
  set(_header ${_generated_dir}/${ARG_HEADER})
  set(_source ${_generated_dir}/${target}.cpp)
  add_custom_command(
    OUTPUT ${_header} ${_source}
    COMMAND asset_table_gen --root ${ARG_ROOT} --header ${_header} --source ${_source}
            --include ${ARG_HEADER} --function ${ARG_FUNCTION}
    DEPENDS asset_table_gen ${_front_end_files}
    COMMENT "Embedding the front end of ${ARG_ROOT} in ${target}"
    VERBATIM)

  add_library(${target} STATIC ${_source} ${_header})
  target_include_directories(${target} PUBLIC ${_generated_dir})
  target_link_libraries(${target} PUBLIC shell_assets)
endfunction()
