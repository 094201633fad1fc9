# Installs the programs, the option library with its public headers, a CMake package and a
# pkg-config file, so that another project can write:
#   find_package(quiz 1 CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE quiz::options)
# or compile with `pkg-config --cflags --libs quiz`. Where quiz::config (configuration files) was
# built, it is installed beside it: find_package(quiz 1 CONFIG REQUIRED COMPONENTS config) and
# quiz::config, or `pkg-config --cflags --libs quiz-config`.
#
# Installing builds nothing: it takes what the builds so far made. The library is needed (either
# README command builds it, as quiz links it); a program that was not built is left out with a
# note, since the run command builds only quiz.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUIZ_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quiz)

install(CODE "
  if(NOT EXISTS [[$<TARGET_FILE:quiz_options>]])
    message(FATAL_ERROR [[The option library has not been built yet: run `cmake --build ${PROJECT_BINARY_DIR}` first.]])
  endif()")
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

# pkg-config names the prefix given to `cmake --install --prefix`, which is known only when
# installing, so quiz.pc is written then.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(QUIZ_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(QUIZ_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
install(CODE "
  set(QUIZ_PC_VERSION [[${PROJECT_VERSION}]])
  set(QUIZ_PC_LIBDIR [[${QUIZ_PC_LIBDIR}]])
  set(QUIZ_PC_INCLUDEDIR [[${QUIZ_PC_INCLUDEDIR}]])
  configure_file([[${CMAKE_CURRENT_LIST_DIR}/quiz.pc.in]] [[${PROJECT_BINARY_DIR}/quiz.pc]] @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/quiz.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# quiz::config has an export set and a pkg-config file of its own, which the package includes
# when they are there: a build that made only quiz installs the option library alone.
if(TARGET quiz_config)
  install(TARGETS quiz_config
    EXPORT quizConfigUnitTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} OPTIONAL
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT quizConfigUnitTargets
    NAMESPACE quiz::
    DESTINATION ${QUIZ_PACKAGE_DIR})
  install(CODE "
    set(QUIZ_PC_VERSION [[${PROJECT_VERSION}]])
    set(QUIZ_PC_LIBDIR [[${QUIZ_PC_LIBDIR}]])
    set(QUIZ_PC_INCLUDEDIR [[${QUIZ_PC_INCLUDEDIR}]])
    configure_file([[${CMAKE_CURRENT_LIST_DIR}/quiz-config.pc.in]] [[${PROJECT_BINARY_DIR}/quiz-config.pc]] @ONLY)")
  install(FILES ${PROJECT_BINARY_DIR}/quiz-config.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  # Not built: what was installed of it names a library that is not there, so it goes.
  install(CODE "
    if(NOT EXISTS [[$<TARGET_FILE:quiz_config>]])
      message(STATUS [[Not installing quiz::config: it has not been built (cmake --build ${PROJECT_BINARY_DIR} builds it)]])
      file(GLOB quiz_config_files
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUIZ_PACKAGE_DIR}/quizConfigUnitTargets*.cmake\")
      file(REMOVE \${quiz_config_files}
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/quiz-config.pc\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/quiz/config.hpp\")
    endif()")
endif()

if(QUIZ_BUILD_PROGRAMS)
  foreach(program quiz inheritance)
    install(CODE "
      if(NOT EXISTS [[$<TARGET_FILE:${program}>]])
        message(STATUS [[Not installing ${program}: it has not been built (cmake --build ${PROJECT_BINARY_DIR} builds it)]])
      endif()")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
  endforeach()
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quiz)
