# A standard Linux install (cmake --install, honouring DESTDIR and CMAKE_INSTALL_PREFIX)
# and the Debian package made from it (cpack -G DEB).
include(GNUInstallDirs)

set(_generated ${CMAKE_BINARY_DIR}/generated/install)
set(_resources ${CMAKE_SOURCE_DIR}/resources)

# Settings go into XML as text.
function(quorbel_xml_text Out Text)
  string(REPLACE "&" "&amp;" Text "${Text}")
  string(REPLACE "<" "&lt;" Text "${Text}")
  string(REPLACE ">" "&gt;" Text "${Text}")
  string(REPLACE "\"" "&quot;" Text "${Text}")
  set(${Out} "${Text}" PARENT_SCOPE)
endfunction()
foreach(_setting TITLE PROJECT_LICENSE SUMMARY DESCRIPTION HOME_URL MAKER SUPPORT_EMAIL SCREENSHOT_URL)
  quorbel_xml_text(XML_${_setting} "${QUORBEL_${_setting}}")
endforeach()
quorbel_xml_text(XML_VERSION "${QUORBEL_PROGRAM_VERSION}")
# The maker's id is the program's id without its last part (com.harrowind).
string(REGEX REPLACE "\\.[^.]+$" "" XML_DEVELOPER_ID "${QUORBEL_APP_ID}")

configure_file(${_resources}/desktop/quorbel.desktop.in ${_generated}/${QUORBEL_APP_ID}.desktop @ONLY)
configure_file(${_resources}/desktop/quorbel.metainfo.xml.in ${_generated}/${QUORBEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${_resources}/man/quorbel.1.in ${_generated}/quorbel.1 @ONLY)

# Man pages are installed compressed, as Debian's policy asks.
find_program(QUORBEL_GZIP gzip)
if(QUORBEL_GZIP)
  add_custom_command(
    OUTPUT ${_generated}/quorbel.1.gz
    COMMAND ${QUORBEL_GZIP} -9n -c ${_generated}/quorbel.1 > ${_generated}/quorbel.1.gz
    DEPENDS ${_generated}/quorbel.1
    COMMENT "Compressing the man page")
  add_custom_target(quorbel_man_page ALL DEPENDS ${_generated}/quorbel.1.gz)
  set(_man_page ${_generated}/quorbel.1.gz)
else()
  set(_man_page ${_generated}/quorbel.1)
endif()

install(TARGETS quorbel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The schedule's charts, loaded by the program from ../<libdir>/quorbel beside its bin folder.
install(TARGETS quorbel_charts LIBRARY DESTINATION ${QUORBEL_MODULE_DIR})
install(FILES ${_resources}/help/vemtar.hlp DESTINATION ${CMAKE_INSTALL_DATADIR}/${QUORBEL_PROGRAM_FOLDER})
install(FILES ${_generated}/${QUORBEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_generated}/${QUORBEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_resources}/icons/quorbel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORBEL_APP_ID}.svg)
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES ${_resources}/icons/quorbel-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME ${QUORBEL_APP_ID}.png)
endforeach()

# The Debian package: quorbel_<version>-1_<arch>.deb in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VERSION "${QUORBEL_PROGRAM_VERSION}")
set(CPACK_PACKAGE_VENDOR "${QUORBEL_MAKER}")
set(CPACK_PACKAGE_CONTACT "${QUORBEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUORBEL_SUMMARY}")
# Debian shows the long description as it is: wrap it into lines of at most 76 characters.
string(REGEX REPLACE "[ \t\n]+" ";" _words "${QUORBEL_DESCRIPTION}")
set(_wrapped "")
set(_line "")
foreach(_word IN LISTS _words)
  string(LENGTH "${_line} ${_word}" _length)
  if(_line STREQUAL "")
    set(_line "${_word}")
  elseif(_length GREATER 76)
    string(APPEND _wrapped "${_line}\n")
    set(_line "${_word}")
  else()
    string(APPEND _line " ${_word}")
  endif()
endforeach()
string(APPEND _wrapped "${_line}")
set(CPACK_PACKAGE_DESCRIPTION "${_wrapped}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUORBEL_HOME_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORBEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORBEL_HOME_URL}")
# The libraries it and its chart module link come from dpkg-shlibdeps; what it loads at
# run time does not: the X11/Wayland platform plugins, and a font with Arial's metrics for
# the fixed layout.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
