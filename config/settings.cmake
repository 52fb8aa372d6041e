# The maker's addresses, product list and release key: the one place they are set.
# Override any of them at configure time, e.g. -DQUORBEL_HOME_URL=https://example.org/

set(QUORBEL_TITLE            "Quorbel"                    CACHE STRING "Application title")
set(QUORBEL_PROGRAM_VERSION  "1.6.17"                     CACHE STRING "Program version shown and compared")
# The release's date is written once, in the version's entry in NEWS ("Version 1.6.17
# (2000-04-21)"); the compile date shown, the metainfo's release, the man page and the
# package's changelog take it from there.
set(QUORBEL_RELEASE_DATE     ""                           CACHE STRING "Release date YYYY-MM-DD (empty: the version's entry in NEWS)")
set(QUORBEL_COMPILE_DATE     ""                           CACHE STRING "Compile date shown to the user (empty: the release date, as 'April 21, 2000')")
set(QUORBEL_MAKER            "Harrowind Software, LLC"    CACHE STRING "Maker's name")
set(QUORBEL_MAKER_SHORT      ""                           CACHE STRING "Maker's name as in \"<name>'s Update Wizard\" (empty: the maker's name up to its first comma)")
set(QUORBEL_COPYRIGHT        "Copyright \\u00A9 2000 Harrowind Software, LLC" CACHE STRING "Maker's copyright line (UTF-8 escapes allowed)")

set(QUORBEL_SITE             "https://www.harrowind.com"  CACHE STRING "Maker's web site, no trailing slash")
set(QUORBEL_HOME_URL         "${QUORBEL_SITE}/"           CACHE STRING "Maker's home page")
set(QUORBEL_HOME_TEXT        "www.harrowind.com"          CACHE STRING "Maker's web address as shown")
set(QUORBEL_FREEWARE_URL     "${QUORBEL_SITE}/freeware.htm" CACHE STRING "Freeware page")
set(QUORBEL_SUGGEST_URL      "${QUORBEL_SITE}/suggest.htm"  CACHE STRING "Suggestion page")
set(QUORBEL_INFO_URL         "${QUORBEL_SITE}/Vemtar/Vemtar.htm" CACHE STRING "Product information page read by the update check")
set(QUORBEL_DOWNLOAD_HOST    "www.harrowind.com"          CACHE STRING "Host the update downloads come from")
set(QUORBEL_SUPPORT_EMAIL    "support@harrowind.com"      CACHE STRING "Technical support mail address")
set(QUORBEL_SUGGEST_EMAIL    "suggestions@harrowind.com"  CACHE STRING "Suggestion mail address")

# Other products: "Name|address" pairs, in menu order.
set(QUORBEL_PRODUCTS
    "Harrowind Amortizer|${QUORBEL_SITE}/amortizer.htm;Harrowind Savings Planner|${QUORBEL_SITE}/saver.htm;Harrowind Lease Advisor|${QUORBEL_SITE}/lease.htm"
    CACHE STRING "Other products of the maker: Name|URL;Name|URL")

# Ed25519 public key (64 hex digits) that signs the product information page.
# The private half is kept by the maker, never in this repository.
set(QUORBEL_UPDATE_PUBLIC_KEY "d2585de6e35cdf801bde737d286527a71d1a11b7d40f51a4f60a562dd1b085fe"
    CACHE STRING "Maker's release signing key (Ed25519, hex)")

# How the program presents itself to the desktop, the software centre and the package manager.
set(QUORBEL_SUMMARY          "Loan and mortgage payment calculator" CACHE STRING "One-line description")
set(QUORBEL_DESCRIPTION
    "Quorbel works out the monthly payment, the loan amount, the interest rate or the term of a level-payment loan or mortgage from the other three, and tabulates the result for a spread of neighbouring loans, so the effect of a little more or less is seen at a glance. The table prints as a one-page payment chart."
    CACHE STRING "Longer description (one paragraph)")
set(QUORBEL_PROJECT_LICENSE  "LicenseRef-proprietary"     CACHE STRING "SPDX licence expression of the program")
# The folder address where the pictures of resources/images/ are published (screenshot.png,
# schedule.png, schedule-charts.png, compare.png); the metainfo names them there. Empty: none published,
# the metainfo names no screenshots.
set(QUORBEL_SCREENSHOTS_URL  ""                           CACHE STRING "Published folder of resources/images/, ending in / (empty: no screenshots in the metainfo)")
set(QUORBEL_APP_ID           ""                           CACHE STRING "Reverse-DNS id of the desktop entry, icon and metainfo (empty: from QUORBEL_SITE)")
set(QUORBEL_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package, Name <mail> (empty: the maker and the support address)")

# The id: the site's host name reversed, without "www", then the title
# (https://www.harrowind.com -> com.harrowind.Quorbel).
if(QUORBEL_APP_ID STREQUAL "")
  string(REGEX REPLACE "^[A-Za-z]+://" "" _host "${QUORBEL_SITE}")
  string(REGEX REPLACE "[/:?#].*$" "" _host "${_host}")
  string(TOLOWER "${_host}" _host)
  string(REGEX REPLACE "^www\\." "" _host "${_host}")
  string(REPLACE "." ";" _labels "${_host}")
  list(REVERSE _labels)
  list(APPEND _labels "${QUORBEL_TITLE}")
  set(_id "")
  foreach(_label IN LISTS _labels)
    # Id parts hold letters, digits and underscores and never start with a digit.
    string(REGEX REPLACE "[^A-Za-z0-9_]" "_" _label "${_label}")
    if(_label MATCHES "^[0-9]")
      set(_label "_${_label}")
    endif()
    list(APPEND _id "${_label}")
  endforeach()
  list(JOIN _id "." QUORBEL_APP_ID)
endif()
if(NOT QUORBEL_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$")
  message(FATAL_ERROR "QUORBEL_APP_ID '${QUORBEL_APP_ID}' is not a reverse-DNS id")
endif()

if(QUORBEL_MAKER_SHORT STREQUAL "")
  string(REGEX REPLACE ",.*$" "" QUORBEL_MAKER_SHORT "${QUORBEL_MAKER}")
endif()

if(QUORBEL_PACKAGE_MAINTAINER STREQUAL "")
  # A comma would split the field in Debian's tools.
  string(REPLACE "," "" _maker "${QUORBEL_MAKER}")
  set(QUORBEL_PACKAGE_MAINTAINER "${_maker} <${QUORBEL_SUPPORT_EMAIL}>")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/NEWS)
if(QUORBEL_RELEASE_DATE STREQUAL "")
  string(REPLACE "." "\\." _version "${QUORBEL_PROGRAM_VERSION}")
  file(STRINGS ${CMAKE_SOURCE_DIR}/NEWS _entry REGEX "^Version ${_version} \\(.*\\)$" LIMIT_COUNT 1)
  if(NOT _entry MATCHES "\\((.*)\\)$")
    message(FATAL_ERROR "NEWS has no entry 'Version ${QUORBEL_PROGRAM_VERSION} (YYYY-MM-DD)': add one, or set QUORBEL_RELEASE_DATE")
  endif()
  set(QUORBEL_RELEASE_DATE "${CMAKE_MATCH_1}")
endif()
if(NOT QUORBEL_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$")
  message(FATAL_ERROR "The release date '${QUORBEL_RELEASE_DATE}' is not a date YYYY-MM-DD")
endif()
set(QUORBEL_RELEASE_YEAR ${CMAKE_MATCH_1})
math(EXPR QUORBEL_RELEASE_MONTH "${CMAKE_MATCH_2}")
math(EXPR QUORBEL_RELEASE_DAY "${CMAKE_MATCH_3}")
if(QUORBEL_COMPILE_DATE STREQUAL "")
  set(_months January February March April May June July August September October November December)
  math(EXPR _index "${QUORBEL_RELEASE_MONTH} - 1")
  list(GET _months ${_index} _month)
  set(QUORBEL_COMPILE_DATE "${_month} ${QUORBEL_RELEASE_DAY}, ${QUORBEL_RELEASE_YEAR}")
endif()

# Where an installed copy keeps its data, seen from the executable's folder.
include(GNUInstallDirs)
set(QUORBEL_PROGRAM_FOLDER "quorbel")
file(RELATIVE_PATH QUORBEL_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/${QUORBEL_PROGRAM_FOLDER}")
# Its modules (the schedule's charts) in a folder of their own under the library folder.
# From the full folders, as CMAKE_INSTALL_LIBDIR may be absolute (as Nix passes it).
set(QUORBEL_MODULE_DIR "${CMAKE_INSTALL_LIBDIR}/${QUORBEL_PROGRAM_FOLDER}")
file(RELATIVE_PATH QUORBEL_MODULES_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/${QUORBEL_PROGRAM_FOLDER}")

set(_products_cpp "")
foreach(_entry IN LISTS QUORBEL_PRODUCTS)
  string(FIND "${_entry}" "|" _bar)
  string(SUBSTRING "${_entry}" 0 ${_bar} _name)
  math(EXPR _after "${_bar} + 1")
  string(SUBSTRING "${_entry}" ${_after} -1 _url)
  string(APPEND _products_cpp "    {\"${_name}\", \"${_url}\"},\n")
endforeach()
set(QUORBEL_PRODUCTS_CPP "${_products_cpp}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/quorbel_config.h.in
               ${CMAKE_BINARY_DIR}/generated/config/quorbel_config.h @ONLY)
add_library(quorbel_config INTERFACE)
target_include_directories(quorbel_config INTERFACE ${CMAKE_BINARY_DIR}/generated ${QUORBEL_INCLUDE_ROOT})
