# The maker's addresses, product list and release key: the one place they are set.
# Override any of them at configure time, e.g. -DQUORBEL_HOME_URL=https://example.org/

set(QUORBEL_TITLE            "Quorbel"                    CACHE STRING "Application title")
set(QUORBEL_PROGRAM_VERSION  "1.6.17"                     CACHE STRING "Program version shown and compared")
set(QUORBEL_COMPILE_DATE     "April 21, 2000"             CACHE STRING "Compile date shown to the user")
set(QUORBEL_MAKER            "Harrowind Software, LLC"    CACHE STRING "Maker's name")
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
