# What `cmake --install` puts where, and the Debian package CPack makes of it (scripts/package).
#
#   bin/veltrano
#   share/veltrano/                      the bundle: pictures, sounds, help, web pages, templates
#   share/applications/veltrano.desktop  the menu entry; documents open through it
#   share/mime/packages/veltrano.xml     the document types (.vlt, .vltc)
#   share/icons/hicolor/<size>/apps/veltrano.png
#   share/icons/hicolor/<size>/mimetypes/     the documents' icons
#   share/man/man1/veltrano.1.gz             the manual page
#   share/doc/veltrano/                      copyright and changelog

include(GNUInstallDirs)

set(VELTRANO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/veltrano)

# The program finds its bundle relative to itself, so the installed tree may be moved as a
# whole (cmake --install --prefix, a package's staging folder).
file(RELATIVE_PATH VELTRANO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/veltrano)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/sys/Paths.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS VELTRANO_DATA_FROM_BIN="${VELTRANO_DATA_FROM_BIN}")

install(TARGETS veltrano RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The teletext window's web view (lib/.../veltrano/veltrano-webview.so), loaded from there when
# that window first opens; the package's dependencies on the web engine come from it.
file(RELATIVE_PATH VELTRANO_MODULES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/veltrano)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/tools/wTeletext.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS VELTRANO_MODULES_FROM_BIN="${VELTRANO_MODULES_FROM_BIN}")
install(TARGETS veltrano_webview LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/veltrano)
# The desktop files go where the desktop looks for them, not into the bundle; the folder's
# README is a note for the program's developers, not for its users.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${VELTRANO_DATA_DIR}
    PATTERN desktop EXCLUDE
    REGEX "/resources/README$" EXCLUDE
    REGEX "/resources/lang$" EXCLUDE)
# Of the language folder only the catalogues: its README is the translators' note on the source.
file(GLOB lang_catalogues CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/lang/*.lang)
if(lang_catalogues)
    install(FILES ${lang_catalogues} DESTINATION ${VELTRANO_DATA_DIR}/lang)
endif()

set(desktop_dir ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop_dir}/veltrano.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/veltrano-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME veltrano.xml)
file(GLOB icon_sizes LIST_DIRECTORIES true RELATIVE ${desktop_dir}/icons ${desktop_dir}/icons/*)
foreach(size IN LISTS icon_sizes)
    install(FILES ${desktop_dir}/icons/${size}/veltrano.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
    install(DIRECTORY ${desktop_dir}/icons/${size}/mimetypes
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size})
endforeach()

# The manual page and the changelog go compressed, as Debian has them; gzip -n keeps no time
# stamp, so the same sources give the same files.
set(VELTRANO_PACKAGE_MAINTAINER "Veltrano <veltrano@localhost>" CACHE STRING
    "Maintainer field of the Debian package (scripts/package sets it)")
set(doc_build_dir ${CMAKE_BINARY_DIR}/doc)
function(veltrano_gzip_doc template name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
    configure_file(${template} ${doc_build_dir}/${name} @ONLY)
    execute_process(COMMAND gzip -9nf ${doc_build_dir}/${name} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip could not compress ${doc_build_dir}/${name}")
    endif()
endfunction()
set(VERSION ${PROJECT_VERSION})
veltrano_gzip_doc(${desktop_dir}/veltrano.1 veltrano.1)
veltrano_gzip_doc(${desktop_dir}/changelog.in changelog)
install(FILES ${doc_build_dir}/veltrano.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop_dir}/copyright ${doc_build_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltrano)

# ---- Debian package ---------------------------------------------------------------------------
# The libraries it links give most dependencies (dpkg-shlibdeps); the programs it starts,
# libcurl, which it loads only with the first request, and Enchant, which it loads when a text
# area that checks spelling is first shown, are named here. A dictionary is recommended: without
# one nothing is marked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Manages Enigma1 and Enigma2 satellite receivers over the network")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Channel lists and bouquets, live TV and recordings through VLC, the EPG and\n"
    "timers, the remote control, recordings and their conversion with ffmpeg, the\n"
    "receiver's files over FTP and telnet, plug-ins, boot logos and picons, and a\n"
    "web interface of its own for phones.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELTRANO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, libenchant-2-2, vlc-bin, vlc-plugin-base, vlc-plugin-access-extra, vlc-plugin-video-output, vlc-plugin-qt, ffmpeg")
# The other programs it starts, for the features that use them. On a desktop that names no
# environment (a plain window manager) xdg-open learns a file's type from the shared MIME
# database only through libfile-mimeinfo-perl; without it a .vlt opens as plain text. Qt's
# Wayland platform is a package of its own: a Wayland session without XWayland needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "hunspell-en-us | hunspell-dictionary, qt6-wayland, xdg-utils, libfile-mimeinfo-perl, iputils-ping, nmap, telnet, pngquant, gifsicle, imagemagick, rtmpdump, wmctrl, systemd, binutils, libglib2.0-bin, pkexec")
# A removal keeps the package's record (dpkg drops it when there are neither conffiles nor a
# postrm), so that "apt purge" after "apt remove" ends without an error.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${desktop_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
