# The WebView2 SDK (its headers and the loader DLL), restored with the ordinary `dotnet restore`
# from the version pinned in packaging/windows/webview2-sdk.csproj into this build tree, once at
# configure time. Nothing of the SDK is kept in the repository.
#
# Defines WEBVIEW2_SDK (the package's folder) and the interface target webview2_sdk with its
# headers; WEBVIEW2_LOADER_DLL is the loader the program loads from its own folder.
set(WEBVIEW2_PROJECT ${CMAKE_SOURCE_DIR}/packaging/windows/webview2-sdk.csproj)
file(READ ${WEBVIEW2_PROJECT} project_text)
if(NOT project_text MATCHES "Include=\"Microsoft.Web.WebView2\" Version=\"([0-9.]+)\"")
  message(FATAL_ERROR "${WEBVIEW2_PROJECT} names no version of Microsoft.Web.WebView2")
endif()
set(WEBVIEW2_VERSION ${CMAKE_MATCH_1})
set(restore_dir ${CMAKE_BINARY_DIR}/webview2-sdk)
set(WEBVIEW2_SDK ${restore_dir}/packages/microsoft.web.webview2/${WEBVIEW2_VERSION})

if(NOT EXISTS ${WEBVIEW2_SDK}/build/native/include/WebView2.h)
  find_program(DOTNET dotnet)
  if(NOT DOTNET)
    message(FATAL_ERROR "The WebView2 SDK is restored with the .NET SDK's `dotnet`, which is not installed")
  endif()
  # The project is restored from a copy in the build tree, so that its obj/ folder stays there too.
  file(COPY ${WEBVIEW2_PROJECT} DESTINATION ${restore_dir})
  message(STATUS "Restoring Microsoft.Web.WebView2 ${WEBVIEW2_VERSION}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1
      ${DOTNET} restore ${restore_dir}/webview2-sdk.csproj --packages ${restore_dir}/packages
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT EXISTS ${WEBVIEW2_SDK}/build/native/include/WebView2.h)
    message(FATAL_ERROR "dotnet restore of Microsoft.Web.WebView2 ${WEBVIEW2_VERSION} failed:\n${output}")
  endif()
endif()

add_library(webview2_sdk INTERFACE)
target_include_directories(webview2_sdk SYSTEM INTERFACE ${WEBVIEW2_SDK}/build/native/include)
# The runtime version the SDK was made for, which the program's environment options name as the
# loader would without them.
file(STRINGS ${WEBVIEW2_SDK}/build/native/include/WebView2EnvironmentOptions.h target_line
  REGEX "#define CORE_WEBVIEW_TARGET_PRODUCT_VERSION")
if(NOT target_line MATCHES "L\"([0-9.]+)\"")
  message(FATAL_ERROR "the WebView2 SDK names no target runtime version")
endif()
target_compile_definitions(webview2_sdk INTERFACE "ZELO_WEBVIEW2_TARGET_VERSION=\"${CMAKE_MATCH_1}\"")
set(WEBVIEW2_LOADER_DLL ${WEBVIEW2_SDK}/build/native/x64/WebView2Loader.dll)
