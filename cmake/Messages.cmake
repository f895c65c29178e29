# The target `messages`: lays the message files beside the library, and makes the header of their names.

add_executable(message_names tools/message_names.cpp src/kvx/message_file.cpp)
target_include_directories(message_names PRIVATE src)
target_link_libraries(message_names PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(message_names PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tools)

file(GLOB message_files CONFIGURE_DEPENDS messages/*)
set(generated ${PROJECT_BINARY_DIR}/generated)
set(shipped ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/qorbel/messages)
add_custom_command(
    OUTPUT ${generated}/messages.stamp
    BYPRODUCTS ${generated}/message_names.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated} ${shipped}
    COMMAND message_names ${PROJECT_SOURCE_DIR}/messages ${generated}/message_names.h
    COMMAND ${CMAKE_COMMAND} -E copy ${message_files} ${shipped}
    COMMAND ${CMAKE_COMMAND} -E touch ${generated}/messages.stamp
    DEPENDS message_names ${message_files}
    COMMENT "Naming the messages")
add_custom_target(messages DEPENDS ${generated}/messages.stamp)
