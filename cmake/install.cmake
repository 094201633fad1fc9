# Installs the programs, the option library with its public headers, and a CMake package, so
# that another project can write:
#   find_package(quiz 1 CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE quiz::options)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUIZ_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quiz)

install(TARGETS quiz_options
  EXPORT quizTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT quizTargets
  NAMESPACE quiz::
  DESTINATION ${QUIZ_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/quizConfig.cmake.in
  ${PROJECT_BINARY_DIR}/quizConfig.cmake
  INSTALL_DESTINATION ${QUIZ_PACKAGE_DIR})
# Versions with the same major number are compatible: the major number changes whenever the
# library's interface does in a way that breaks its users.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quizConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quizConfig.cmake ${PROJECT_BINARY_DIR}/quizConfigVersion.cmake
  DESTINATION ${QUIZ_PACKAGE_DIR})

if(QUIZ_BUILD_PROGRAMS)
  install(TARGETS quiz inheritance RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quiz)
