# The Windows programs as a ZIP archive, unpacked into any folder (the
# gateway directory itself, or one on the PATH):
#
#   wirepost-<version>-win64/
#     wirepost.exe wirestat.exe wireinfo.exe
#     WIREPOST.DOC WIRESTAT.DOC   the manuals (CR LF)
#     README.md COPYRIGHT.TXT CHANGELOG.TXT
#     SAMPLE\                     the sample BBS, laid out by make_sample_bbs
#
# cmake --build --preset mingw --target package
set(WIREPOST_DOCS ${PROJECT_SOURCE_DIR}/docs)

install(TARGETS wirepost wirestat wireinfo RUNTIME DESTINATION .)
install(FILES ${WIREPOST_DOCS}/WIREPOST.DOC ${WIREPOST_DOCS}/WIRESTAT.DOC
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION .)
install(FILES ${WIREPOST_DOCS}/copyright DESTINATION . RENAME COPYRIGHT.TXT)
install(FILES ${WIREPOST_DOCS}/changelog DESTINATION . RENAME CHANGELOG.TXT)

# The sample is laid out by the Windows make_sample_bbs itself, so it can
# only be made where the build can run Windows programs (Wine).
if(CMAKE_CROSSCOMPILING_EMULATOR OR NOT CMAKE_CROSSCOMPILING)
  set(sample ${PROJECT_BINARY_DIR}/package/SAMPLE)
  set(sample_stamp ${PROJECT_BINARY_DIR}/package/sample.stamp)
  add_custom_command(OUTPUT ${sample_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${sample}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:make_sample_bbs> ${sample}
    COMMAND ${CMAKE_COMMAND} -E touch ${sample_stamp}
    DEPENDS make_sample_bbs
    VERBATIM)
  add_custom_target(package_files ALL DEPENDS ${sample_stamp})
  install(DIRECTORY ${sample} DESTINATION .)
else()
  message(STATUS "No CMAKE_CROSSCOMPILING_EMULATOR: the ZIP package has no sample BBS")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME wirepost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME wirepost-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
