# cmake --install: the program and k2dplot in bin, the shared libraries in lib (programs find them through
# $ORIGIN/../lib), the help collection beside the program in bin/help (where the program looks first), and
# the examples, icon, desktop entry and file types under share.
include(GNUInstallDirs)
# The libraries go to lib/ itself, never a multiarch folder, since the programs' run path is $ORIGIN/../lib.

install(TARGETS Kelvor2D k2dplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kelvor Sabrel k2d_platform k2d_platform_qt k2d_platform_metafile
        LIBRARY DESTINATION lib)
install(FILES ${CMAKE_BINARY_DIR}/bin/help/Kelvor2D.qch ${CMAKE_BINARY_DIR}/bin/help/Kelvor2D.qhc
        DESTINATION ${CMAKE_INSTALL_BINDIR}/help)
# The cluster scripts stay executable.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvor2d/examples
        USE_SOURCE_PERMISSIONS)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kelvor2d.xml)
