# Writes a C++ source that holds each script as a raw string literal.
# Usage (through daziv_embed_page_scripts in page_scripts.cmake): cmake -DOUTPUT=<file.cpp>
#        -DSCRIPTS="name=path;name=path" -DHEADER=<include path> -DNAMESPACE=<C++ namespace>
#        -P embed_scripts.cmake
set(_delimiter "__shell_script__")
set(_text "// Generated from the page scripts at build time; edit the .js files instead.\n")
string(APPEND _text "#include \"${HEADER}\"\n\n")
string(APPEND _text "namespace ${NAMESPACE} {\n\n")
foreach(_pair IN LISTS SCRIPTS)
  string(REPLACE "=" ";" _parts "${_pair}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _path)
  file(READ "${_path}" _script)
  string(FIND "${_script}" ")${_delimiter}\"" _clash)
  if(NOT _clash EQUAL -1)
    message(FATAL_ERROR "${_path} holds the raw-string delimiter ${_delimiter}")
  endif()
  string(APPEND _text "extern const std::string_view ${_name} = R\"${_delimiter}(${_script})${_delimiter}\";\n\n")
endforeach()
string(APPEND _text "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${_text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
