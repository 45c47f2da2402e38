# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install: the program and k2dplot in bin, the shared libraries in lib (programs find them through
# $ORIGIN/../lib), the help collection beside the program in bin/help (where the program looks first), and
# the examples, icon, desktop entry, file types, licence and README under share.
include(GNUInstallDirs)
# The libraries go to lib/ itself, never a multiarch folder, since the programs' run path is $ORIGIN/../lib.

install(TARGETS Kelvor2D k2dplot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kelvor kelvor_sim Sabrel k2d_platform k2d_platform_qt k2d_device k2d_device_qt k2d_device_metafile
        LIBRARY DESTINATION lib)
install(FILES ${CMAKE_BINARY_DIR}/bin/help/Kelvor2D.qch ${CMAKE_BINARY_DIR}/bin/help/Kelvor2D.qhc
        DESTINATION ${CMAKE_INSTALL_BINDIR}/help)
# The examples by name: the folder also collects what runs of them leave (movies, figures, logs), which is
# no part of the install. The cluster scripts stay executable.
install(FILES ${PROJECT_SOURCE_DIR}/examples/README.md ${PROJECT_SOURCE_DIR}/examples/tunnel.dat
              ${PROJECT_SOURCE_DIR}/examples/tunnel-joints.dat ${PROJECT_SOURCE_DIR}/examples/borehole.dat
              ${PROJECT_SOURCE_DIR}/examples/borehole-half.dat ${PROJECT_SOURCE_DIR}/examples/site.dat
              ${PROJECT_SOURCE_DIR}/examples/site.dxf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvor2d/examples)
install(FILES ${PROJECT_SOURCE_DIR}/examples/library/tips.cpp DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvor2d/examples/library)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/cluster/make-cases.sh ${PROJECT_SOURCE_DIR}/examples/cluster/parallel-cases.sh
                 ${PROJECT_SOURCE_DIR}/examples/cluster/slurm-cases.sbatch
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvor2d/examples/cluster)
# The marker that tells an installed program from one in the build tree (src/platform/AppPaths.h): its
# settings and information log then go to the user's configuration folder, not the shared bin folder.
file(WRITE ${CMAKE_BINARY_DIR}/kelvor2d-installed
     "Kelvor2D ${PROJECT_VERSION} installed here: settings and the information log go to ~/.config/kelvor2d.\n")
install(FILES ${CMAKE_BINARY_DIR}/kelvor2d-installed DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvor2d RENAME installed)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvor2d-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kelvor2d.xml)
# The licence and the README beside the other packages' documents.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvor2d)
# The engine library's header set (docs/engine-library.md): the session and the types it speaks in.
install(FILES ${PROJECT_SOURCE_DIR}/solver/sim/Simulation.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvor2d/sim)
install(FILES ${PROJECT_SOURCE_DIR}/src/records/KelvorRecords.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvor2d/records)
install(FILES ${PROJECT_SOURCE_DIR}/src/model/PropertyParams.h ${PROJECT_SOURCE_DIR}/src/model/FractureProperty.h
              ${PROJECT_SOURCE_DIR}/src/model/ModelInfo.h ${PROJECT_SOURCE_DIR}/src/model/ModelKinds.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvor2d/model)
