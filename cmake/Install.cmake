# What `cmake --install` lays down. Every path in it is relative, so the tree works from any prefix and can be moved.

include(CMakePackageConfigHelpers)

file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH lib_to_include ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
set_target_properties(qorbel_program PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")

# All that the install lays down and a build makes, without the tests: what scripts/run builds.
add_custom_target(installable)
add_dependencies(installable qorbel_program qorbel bridge_class)

install(TARGETS qorbel_program)
install(TARGETS qorbel EXPORT Qorbel)
install(DIRECTORY include/qorbel TYPE INCLUDE)
install(DIRECTORY messages DESTINATION ${CMAKE_INSTALL_LIBDIR}/qorbel)
install(FILES ${bridge_jar} DESTINATION ${CMAKE_INSTALL_LIBDIR}/qorbel)

configure_file(cmake/qorbel.pc.in qorbel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qorbel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Qorbel)
write_basic_package_version_file(QorbelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT Qorbel NAMESPACE Qorbel:: FILE QorbelConfig.cmake DESTINATION ${package_folder})
install(FILES ${PROJECT_BINARY_DIR}/QorbelConfigVersion.cmake DESTINATION ${package_folder})
