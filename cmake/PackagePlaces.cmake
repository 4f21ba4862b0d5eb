# Read by cpack for each generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /opt/tarvenix)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
