# Microsoft's WebView2 SDK for the Windows cross build, as scripts/win32-deps
# lays it out: include/WebView2.h, bin/WebView2Loader.dll, LICENSE.txt.
# tarvenix_webview2_sdk gives the header (with the spelling mingw-w64 needs)
# and the system libraries the COM interfaces rest on; the loader DLL is put
# beside the programs and tests, where Windows looks for it first.
if(TARGET tarvenix_webview2_sdk)
  return()
endif()

if(TARVENIX_WIN32_DEPS)
  set(default_sdk "${TARVENIX_WIN32_DEPS}/webview2")
else()
  set(default_sdk "${PROJECT_SOURCE_DIR}/build/win32-deps/prefix/webview2")
endif()
set(TARVENIX_WEBVIEW2_SDK "${default_sdk}" CACHE PATH "WebView2 SDK folder (include/, bin/), as scripts/win32-deps makes it")
foreach(file include/WebView2.h bin/WebView2Loader.dll)
  if(NOT EXISTS "${TARVENIX_WEBVIEW2_SDK}/${file}")
    message(FATAL_ERROR "The WebView2 SDK has no ${file} in ${TARVENIX_WEBVIEW2_SDK}: "
      "run scripts/win32-deps, or point TARVENIX_WEBVIEW2_SDK at an SDK folder.")
  endif()
endforeach()
if(EXISTS "${TARVENIX_WEBVIEW2_SDK}/version")
  file(STRINGS "${TARVENIX_WEBVIEW2_SDK}/version" webview2_version LIMIT_COUNT 1)
  message(STATUS "WebView2 SDK ${webview2_version}: ${TARVENIX_WEBVIEW2_SDK}")
endif()

add_library(tarvenix_webview2_sdk INTERFACE)
# As system headers: MIDL's output is not ours to keep free of warnings.
target_include_directories(tarvenix_webview2_sdk SYSTEM INTERFACE
  "${TARVENIX_WEBVIEW2_SDK}/include"
  "${PROJECT_SOURCE_DIR}/src/browser/webview2/compat")
# MSVC's "#pragma warning" lines.
target_compile_options(tarvenix_webview2_sdk INTERFACE -Wno-unknown-pragmas)
target_link_libraries(tarvenix_webview2_sdk INTERFACE uuid ole32 oleaut32 shlwapi user32)

set(webview2_loader "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/WebView2Loader.dll")
add_custom_command(
  OUTPUT "${webview2_loader}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "${TARVENIX_WEBVIEW2_SDK}/bin/WebView2Loader.dll" "${webview2_loader}"
  DEPENDS "${TARVENIX_WEBVIEW2_SDK}/bin/WebView2Loader.dll"
  COMMENT "Putting WebView2Loader.dll beside the programs"
  VERBATIM)
add_custom_target(tarvenix_webview2_loader DEPENDS "${webview2_loader}")
# Whatever links the SDK waits for the DLL too.
add_dependencies(tarvenix_webview2_sdk tarvenix_webview2_loader)
