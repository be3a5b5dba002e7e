include_guard(GLOBAL)

# The program's own command handler ("greet"). It answers through the call's answer channel,
# which the shell's page-call library provides.
add_library(daziv_command_handler STATIC ${CMAKE_CURRENT_LIST_DIR}/handle_command.cpp)
target_include_directories(daziv_command_handler PUBLIC ${DAZIV_SOURCE_ROOT})
target_link_libraries(daziv_command_handler PUBLIC shell_base shell_ipc)
