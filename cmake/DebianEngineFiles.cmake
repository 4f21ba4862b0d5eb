# Run by cpack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS).
# The Debian package depends on Debian's own engine files (the resource packs
# and the locales of libqt6webengine6-data, the same version as the engine
# it links), which the program then uses: it carries no engine folder, tens
# of megabytes less. The archive stays whole: it is unpacked where no such
# package is.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/opt/tarvenix/engine_chrome")
if(NOT staged)
  message(FATAL_ERROR "No engine folder staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/opt/tarvenix")
endif()
file(REMOVE_RECURSE ${staged})
