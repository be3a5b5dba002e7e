include_guard(GLOBAL)

# Z85 and the per-run invoke key: a small target of their own that the shell core links.
add_library(shell_ipc_encoding STATIC
  ${CMAKE_CURRENT_LIST_DIR}/invoke_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/z85.cpp
)
target_include_directories(shell_ipc_encoding PUBLIC ${DAZIV_SOURCE_ROOT})
target_link_libraries(shell_ipc_encoding PUBLIC shell_base)
