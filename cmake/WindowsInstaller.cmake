# The per-user Windows installer (makensis, Debian's nsis), made by the
# target `installer` of the Windows cross build: build/windows-cross/
# Tarvenix-<version>-instalador.exe, carrying the program, the WebView2
# loader and the licence notices.
find_program(TARVENIX_MAKENSIS makensis)
if(NOT TARVENIX_MAKENSIS OR NOT TARGET PTarveNixApp)
  return()
endif()
set(TARVENIX_INSTALLER "${CMAKE_BINARY_DIR}/Tarvenix-${PROJECT_VERSION}-instalador.exe")
set(notices "${CMAKE_BINARY_DIR}/installer-notices")
# The users' copy carries no debugging information: a fifth of the size.
set(shipped "${CMAKE_BINARY_DIR}/installer-files/PTarveNixApp.exe")
add_custom_command(
  OUTPUT "${TARVENIX_INSTALLER}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${notices}" "${CMAKE_BINARY_DIR}/installer-files"
  COMMAND "${CMAKE_STRIP}" -o "${shipped}" "$<TARGET_FILE:PTarveNixApp>"
  COMMAND ${CMAKE_COMMAND} -E copy "${TARVENIX_WEBVIEW2_SDK}/LICENSE.txt" "${notices}/WebView2-LICENSE.txt"
  COMMAND "${TARVENIX_MAKENSIS}" -V2 -INPUTCHARSET UTF8
          "-DPROGRAM=${shipped}"
          "-DLOADER=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/WebView2Loader.dll"
          "-DNOTICES=${notices}"
          "-DVERSION=${PROJECT_VERSION}"
          "-DOUTFILE=${TARVENIX_INSTALLER}"
          "${PROJECT_SOURCE_DIR}/packaging/windows/Tarvenix.nsi"
  DEPENDS PTarveNixApp tarvenix_webview2_loader "${PROJECT_SOURCE_DIR}/packaging/windows/Tarvenix.nsi"
  COMMENT "Making the Windows installer"
  VERBATIM)
add_custom_target(installer ALL DEPENDS "${TARVENIX_INSTALLER}")
