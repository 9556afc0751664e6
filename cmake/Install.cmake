# Installation and the Debian package.
#
# <prefix>/bin/svazkovna, svazkovna-cli
# <prefix>/share/svazkovna/manual.htm and manual/ (its pictures)
# <prefix>/share/svazkovna/templates, sample (installed by src/schema)
# <prefix>/share/applications/svazkovna.desktop
# <prefix>/share/icons/hicolor/<size>/apps/svazkovna.{svg,png}
#
# The program finds the manual and the templates from its own folder:
# beside it in the build tree, in ../share/svazkovna when installed.

include(GNUInstallDirs)

set(svazkovna_resources ${PROJECT_SOURCE_DIR}/resources)
set(svazkovna_datadir ${CMAKE_INSTALL_DATADIR}/svazkovna)

install(TARGETS svazkovna svazkovna-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual's pictures go beside the program in the build tree, as the
# manual itself does, so F1 shows them there too.
if(EXISTS ${svazkovna_resources}/manual.htm)
  install(FILES ${svazkovna_resources}/manual.htm DESTINATION ${svazkovna_datadir})
endif()
if(IS_DIRECTORY ${svazkovna_resources}/manual)
  install(DIRECTORY ${svazkovna_resources}/manual DESTINATION ${svazkovna_datadir} FILES_MATCHING PATTERN "*.png")
  file(GLOB svazkovna_manual_pictures CONFIGURE_DEPENDS ${svazkovna_resources}/manual/*.png)
  set(svazkovna_built_pictures)
  foreach(picture ${svazkovna_manual_pictures})
    get_filename_component(picture_name ${picture} NAME)
    set(built ${CMAKE_BINARY_DIR}/src/app/manual/${picture_name})
    add_custom_command(OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${picture} ${built}
      DEPENDS ${picture} VERBATIM)
    list(APPEND svazkovna_built_pictures ${built})
  endforeach()
  add_custom_target(svazkovna_manual_pictures ALL DEPENDS ${svazkovna_built_pictures})
endif()

install(FILES ${svazkovna_resources}/svazkovna.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${svazkovna_resources}/icons/svazkovna.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${svazkovna_resources}/icons/png/svazkovna-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME svazkovna.png)
endforeach()

# cpack -G DEB
set(CPACK_PACKAGE_NAME svazkovna)
set(CPACK_PACKAGE_VENDOR "Svazkovna")
set(CPACK_PACKAGE_CONTACT "Svazkovna <svazkovna@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Katalog vlastních a přečtených knih a jejich autorů")
set(CPACK_PACKAGE_DESCRIPTION
    "Svazkovna keeps a catalogue of the books you own or have read, and of their writers, with search, a filter table and export to HTML and Excel workbooks. Czech user interface.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/svazkovna")
# The plugins matter as much as the libraries: xcb/wayland (qpa), the SVG
# icon engine and image reader (libqt6svg6), JPEG/GIF/ICO readers (libqt6gui6);
# the statistics window's charts (libqt6charts6); the ISBN lookup (network,
# YAZ); the import's zip archives (libzip4); the .xlsx export (libxlsxwriter4);
# printing and the PDF list with an embeddable Czech font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6charts6 (>= 6.4), libqt6svg6 (>= 6.4), qt6-qpa-plugins, qt6-image-formats-plugins, libqt6network6 (>= 6.4), libyaz5, libxlsxwriter4, libzip4, libqt6printsupport6 (>= 6.4), fonts-dejavu-core")
include(CPack)
