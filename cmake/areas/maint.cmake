# The Debian package: the executable, its desktop entry, AppStream metadata,
# icons, manual page, copyright and changelog, built with CPack
# (`scripts/build-deb.sh`, or `cpack -G DEB` in a release build directory).
# It is also what the self-update downloads and hands to the desktop.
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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvik.app")
# The shared libraries (WebKitGTK, GTK, libcurl, OpenSSL, brotli, zlib) are
# read off the executable by dpkg-shlibdeps; what it starts or loads by name
# is declared here: xdg-open hands over updates and links.
#
# Audio: WebKitGTK's own dependencies (gstreamer1.0-plugins-base and -good)
# play MP3, WAV and Ogg; AAC (.m4a textbook tracks) needs the libav plugins,
# which WebKitGTK only recommends, so we recommend them too.
# Fonts: the page embeds Noto Sans JP, whose faces hold the Japanese forms
# only: about a quarter of the Chinese interface's characters (simplified
# forms) are missing from them, and no web font is fetched for Chinese. The
# default interface is Chinese, so the system's Noto CJK fonts are required.
# Noto core draws the Thai, Lao, Myanmar, Khmer and Mongolian scripts before
# their downloaded fonts arrive; the page manages without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, ca-certificates, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav, fonts-noto-core")
# The package's folders are 0755 whatever the builder's umask: CPack makes
# them with the umask, so they are set again just before packing (files get
# their modes from the install rules).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package/folder_modes.cmake)

include(GNUInstallDirs)
set(ZORVIK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(ZORVIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zorvik)

# The changelog and the manual page are installed compressed, without a
# name or time stamp in the gzip header, so that two builds give the same
# bytes.
set(ZORVIK_GZIPPED ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/zorvik.1.gz)
add_custom_command(OUTPUT ${ZORVIK_GZIPPED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9nc '${ZORVIK_PACKAGING}/changelog' > '${CMAKE_BINARY_DIR}/packaging/changelog.gz'"
  COMMAND sh -c "gzip -9nc '${ZORVIK_PACKAGING}/zorvik.1' > '${CMAKE_BINARY_DIR}/packaging/zorvik.1.gz'"
  DEPENDS ${ZORVIK_PACKAGING}/changelog ${ZORVIK_PACKAGING}/zorvik.1
  COMMENT "Compressing the changelog and the manual page"
  VERBATIM)
add_custom_target(zorvik_package_docs ALL DEPENDS ${ZORVIK_GZIPPED})

install(FILES ${ZORVIK_PACKAGING}/zorvik.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORVIK_PACKAGING}/com.zorvik.desktop.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZORVIK_PACKAGING}/zorvik.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ZORVIK_PACKAGING}/zorvik-256.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME zorvik.png)
install(FILES ${ZORVIK_PACKAGING}/zorvik-48.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME zorvik.png)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zorvik.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZORVIK_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${ZORVIK_DOC_DIR})

function(zorvik_set_up_package)
  install(TARGETS zorvik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compiler's version notes (.comment) say nothing at run time.
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zorvik\")")
  include(CPack)
endfunction()
cmake_language(DEFER CALL zorvik_set_up_package)
