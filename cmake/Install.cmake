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
foreach(_setting TITLE PROJECT_LICENSE SUMMARY DESCRIPTION HOME_URL MAKER SUPPORT_EMAIL)
  quorbel_xml_text(XML_${_setting} "${QUORBEL_${_setting}}")
endforeach()
quorbel_xml_text(XML_VERSION "${QUORBEL_PROGRAM_VERSION}")
# The maker's id is the program's id without its last part (com.harrowind).
string(REGEX REPLACE "\\.[^.]+$" "" XML_DEVELOPER_ID "${QUORBEL_APP_ID}")

# Screenshots only where the pictures are published: the software centre fetches them.
set(XML_SCREENSHOTS "")
if(NOT QUORBEL_SCREENSHOTS_URL STREQUAL "")
  set(_screenshots
      "screenshot.png|default|The payment table around a 30-year mortgage"
      "schedule.png||The amortization schedule of a mortgage with an extra payment and a lump sum"
      "schedule-charts.png||The balance still owed and each year's principal and interest, with what the extras pay ahead"
      "compare.png||Three mortgages side by side, with their differences and where one costs less than another")
  string(APPEND XML_SCREENSHOTS "  <screenshots>\n")
  foreach(_shot IN LISTS _screenshots)
    string(REPLACE "|" ";" _shot "${_shot}")
    list(GET _shot 0 _file)
    list(GET _shot 1 _type)
    list(GET _shot 2 _caption)
    quorbel_xml_text(_address "${QUORBEL_SCREENSHOTS_URL}${_file}")
    if(_type STREQUAL "")
      string(APPEND XML_SCREENSHOTS "    <screenshot>\n")
    else()
      string(APPEND XML_SCREENSHOTS "    <screenshot type=\"${_type}\">\n")
    endif()
    string(APPEND XML_SCREENSHOTS "      <caption>${_caption}</caption>\n"
                                  "      <image>${_address}</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND XML_SCREENSHOTS "  </screenshots>\n")
endif()

configure_file(${_resources}/desktop/quorbel.desktop.in ${_generated}/${QUORBEL_APP_ID}.desktop @ONLY)
configure_file(${_resources}/desktop/quorbel.metainfo.xml.in ${_generated}/${QUORBEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${_resources}/desktop/quorbel-loan.xml.in ${_generated}/${QUORBEL_APP_ID}.xml @ONLY)
configure_file(${_resources}/man/quorbel.1.in ${_generated}/quorbel.1 @ONLY)

# The documents Debian keeps in share/doc/<package>: the copyright in its machine-readable
# form (the holder from the copyright line, the terms as the about box states them) and
# the upstream NEWS as changelog.gz; the package adds its own Debian changelog.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(QUORBEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${QUORBEL_PROGRAM_FOLDER})
else()
  set(QUORBEL_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
endif()
string(REGEX REPLACE "^Copyright +(\\\\u00[Aa]9 +|© +|\\([Cc]\\) +)?" "" QUORBEL_COPYRIGHT_HOLDER "${QUORBEL_COPYRIGHT}")
configure_file(${_resources}/package/copyright.in ${_generated}/copyright @ONLY)
set(QUORBEL_DEB_NAME quorbel)
set(QUORBEL_DEB_RELEASE 1)
set(QUORBEL_DEB_VERSION "${QUORBEL_PROGRAM_VERSION}-${QUORBEL_DEB_RELEASE}")
# The release date as a Debian changelog writes it, "Fri, 21 Apr 2000 00:00:00 +0000".
set(_y ${QUORBEL_RELEASE_YEAR})
set(_m ${QUORBEL_RELEASE_MONTH})
if(_m LESS 3)
  math(EXPR _m "${_m} + 12")
  math(EXPR _y "${_y} - 1")
endif()
# Zeller's congruence: 0 is Saturday.
math(EXPR _weekday "(${QUORBEL_RELEASE_DAY} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
list(GET _weekdays ${_weekday} _weekday)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR _month "${QUORBEL_RELEASE_MONTH} - 1")
list(GET _months ${_month} _month)
string(SUBSTRING "${QUORBEL_RELEASE_DATE}" 8 2 _day)
set(QUORBEL_RELEASE_DATE_RFC2822 "${_weekday}, ${_day} ${_month} ${QUORBEL_RELEASE_YEAR} 00:00:00 +0000")
configure_file(${_resources}/package/changelog.Debian.in ${_generated}/changelog.Debian @ONLY)

# Man pages and changelogs are installed compressed, as Debian's policy asks.
find_program(QUORBEL_GZIP gzip)
if(QUORBEL_GZIP)
  set(_compressed "")
  foreach(_pair "${_generated}/quorbel.1|quorbel.1.gz" "${CMAKE_SOURCE_DIR}/NEWS|changelog.gz"
                "${_generated}/changelog.Debian|changelog.Debian.gz")
    string(REPLACE "|" ";" _pair "${_pair}")
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    add_custom_command(
      OUTPUT ${_generated}/${_to}
      COMMAND ${QUORBEL_GZIP} -9n -c ${_from} > ${_generated}/${_to}
      DEPENDS ${_from}
      COMMENT "Compressing ${_to}")
    list(APPEND _compressed ${_generated}/${_to})
  endforeach()
  add_custom_target(quorbel_compressed_docs ALL DEPENDS ${_compressed})
  set(_man_page ${_generated}/quorbel.1.gz)
  set(_changelog ${_generated}/changelog.gz)
  set(_debian_changelog ${_generated}/changelog.Debian.gz)
else()
  set(_man_page ${_generated}/quorbel.1)
  set(_changelog ${CMAKE_SOURCE_DIR}/NEWS)
  set(_debian_changelog ${_generated}/changelog.Debian)
endif()

install(TARGETS quorbel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules the program loads at their first use, from ../<libdir>/quorbel beside its bin
# folder: the schedule's charts, printing and the update check.
install(TARGETS quorbel_charts quorbel_print LIBRARY DESTINATION ${QUORBEL_MODULE_DIR})
if(QUORBEL_UPDATE_CHECK)
  install(TARGETS quorbel_update LIBRARY DESTINATION ${QUORBEL_MODULE_DIR})
endif()
install(FILES ${QUORBEL_HELP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/${QUORBEL_PROGRAM_FOLDER})
install(FILES ${_generated}/${QUORBEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_generated}/${QUORBEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Loan files (*.quorbel) as a file type of their own, with their icon.
install(FILES ${_generated}/${QUORBEL_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_generated}/copyright DESTINATION ${QUORBEL_DOC_DIR})
install(FILES ${_changelog} DESTINATION ${QUORBEL_DOC_DIR} RENAME changelog.gz)
# The Debian changelog and lintian's overrides only in the package (CPack's install sets
# QUORBEL_DEBIAN_PACKAGE).
install(CODE "if(QUORBEL_DEBIAN_PACKAGE)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${QUORBEL_DOC_DIR}\" TYPE FILE
       FILES \"${_debian_changelog}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides\" TYPE FILE
       FILES \"${_resources}/package/lintian-overrides\" RENAME ${QUORBEL_DEB_NAME})
endif()")
install(FILES ${_resources}/icons/quorbel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${QUORBEL_APP_ID}.svg)
install(FILES ${_resources}/icons/quorbel-loan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes RENAME application-x-quorbel-loan.svg)
foreach(_size 16 22 24 32 48 64 128 256)
  install(FILES ${_resources}/icons/quorbel-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME ${QUORBEL_APP_ID}.png)
  install(FILES ${_resources}/icons/quorbel-loan-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/mimetypes
          RENAME application-x-quorbel-loan.png)
endforeach()

# The Debian package: quorbel_<version>-1_<arch>.deb in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORBEL_DEB_NAME})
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
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORBEL_DEB_RELEASE})
set(CPACK_CUSTOM_INSTALL_VARIABLES "QUORBEL_DEBIAN_PACKAGE=ON")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORBEL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORBEL_HOME_URL}")
# The libraries it and its modules link come from dpkg-shlibdeps (the X11 platform plugin is
# part of libqt6gui6); what it loads at run time does not: a font with Arial's
# metrics for the fixed layout, the Wayland platform plugin for Wayland sessions, and Qt's
# translations of its own dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack gives a package with a shared object under usr/lib maintainer scripts that run
# ldconfig; the only ones here are the program's private modules, which ldconfig never
# looks at, so the package goes without them.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DebWithoutLdconfig.cmake)
include(CPack)
