# Settings of the build that the about and licence windows show or open.
# Each is a cache variable: set it when configuring, for example
#   cmake -S . -B build -DMakerSiteURL=https://www.example.org/ -DSupportEmailAddress=help@example.org
# The defaults are neutral placeholders under the reserved example.org domain.
set(MakerDomainText "parcelor.example.org" CACHE STRING "The maker's web domain, shown in the about and licence windows")
set(MakerSiteURL "https://parcelor.example.org/" CACHE STRING "The maker's web site, opened from the about window (HTTPS)")
set(DonationPageURL "https://donate.example.org/donate/?hosted_button_id=PARCELOR" CACHE STRING
    "The donation page, opened from the about window's picture (HTTPS, query key hosted_button_id)")
set(ReleaseDateText "December 2026" CACHE STRING "The release month and year, shown in the about window")
set(SupportEmailAddress "support@example.org" CACHE STRING "The support e-mail address, shown in the licence window")

# The web addresses go to the desktop's browser as they are: only HTTPS.
foreach(url_setting MakerSiteURL DonationPageURL)
  if(NOT "${${url_setting}}" MATCHES "^https://[^/]")
    message(FATAL_ERROR "${url_setting} must be an https:// address; it is \"${${url_setting}}\".")
  endif()
endforeach()
if(NOT "${DonationPageURL}" MATCHES "[?&]hosted_button_id=[^&]+")
  message(FATAL_ERROR "DonationPageURL must carry the query key hosted_button_id; it is \"${DonationPageURL}\".")
endif()

# The values become C++ string literals in one generated header.
foreach(setting MakerDomainText MakerSiteURL DonationPageURL ReleaseDateText SupportEmailAddress)
  string(REPLACE "\\" "\\\\" escaped "${${setting}}")
  string(REPLACE "\"" "\\\"" escaped "${escaped}")
  string(REPLACE "\n" "\\n" escaped "${escaped}")
  set(${setting}_LITERAL "\"${escaped}\"")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductSettings.h.in ${CMAKE_BINARY_DIR}/generated/ProductSettings.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
