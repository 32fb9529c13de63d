# The Debian package: the executable, its desktop entry and icon, built with
# CPack (`scripts/build-deb.sh`, or `cpack -G DEB` in a build directory). It
# is also what the self-update downloads and hands to the desktop.
#
# The executable target is declared by a later area file, so its install
# rule and CPack itself are set up once the whole directory has been read.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VENDOR ZORVIK)
set(CPACK_PACKAGE_CONTACT "ZORVIK <support@zorvik.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Specified Skilled Worker CBT exam simulator")
set(CPACK_PACKAGE_DESCRIPTION
  "Practice for Japan's Specified Skilled Worker (i) sector skill tests and the\nJFT-Basic Japanese-language test: practice with instant checking, timed mock\nexams laid out like the test centre's computer-based test, scores, review,\nprogress kept across runs, backups, textbooks and verified exam packs.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zorvik)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zorvik_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries (WebKitGTK, GTK, libcurl, OpenSSL, brotli, zlib) are
# read off the executable by dpkg-shlibdeps; what it starts or loads by name
# is declared here: xdg-open hands over updates and links, the GStreamer
# plugins play listening audio. The fonts are dependencies, not
# recommendations: the CJK fonts draw the exam texts, and the Noto core fonts
# draw the interface in the scripts the page ships no font for (Thai, Lao,
# Myanmar, Khmer, Mongolian, Devanagari ...), so a fresh machine shows those
# languages before any locale font is downloaded.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, ca-certificates, fonts-noto-cjk, fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")

include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorvik.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorvik.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zorvik-256.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zorvik.png)

function(zorvik_set_up_package)
  install(TARGETS zorvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  include(CPack)
  if(ZORVIK_BUILD_TESTS)
    # Builds the package from this build tree and checks what it holds.
    add_test(NAME package.deb
      COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check_deb.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package.deb PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
  endif()
endfunction()
cmake_language(DEFER CALL zorvik_set_up_package)
