# Installation in the usual places and the Debian package.
#
#   bin/                         wirepost, wirestat, wireinfo, wiregate
#   share/doc/wirepost/          WIREPOST.DOC, WIRESTAT.DOC (CR LF, for DOS
#                                too), README.md, copyright, changelog.gz
#   share/doc/wirepost/examples/ the sample BBS (its configuration set is
#                                described in WIREPOST.DOC), a cron line, a
#                                systemd service and timer
#   share/man/man1/              wirepost.1.gz, wirestat.1.gz, wireinfo.1.gz,
#                                wiregate.1.gz
#
# For a package that passes lintian, configure with Debian's hardening flags
# and no flags of the build type's own (-DCMAKE_BUILD_TYPE=None):
#   CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
# then: cmake --build <dir> --target package
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()
include(GNUInstallDirs)

set(WIREPOST_DOCS ${PROJECT_SOURCE_DIR}/docs)
set(WIREPOST_PACKAGE_DIR ${PROJECT_BINARY_DIR}/package)

install(TARGETS wirepost wirestat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program wireinfo wiregate)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Debian wants manual pages and the changelog compressed, without a time
# stamp in the gzip header so that two builds give the same package.
set(WIREPOST_MAN_PAGES wirepost wirestat)
foreach(program wireinfo wiregate)
  if(TARGET ${program})
    list(APPEND WIREPOST_MAN_PAGES ${program})
  endif()
endforeach()
set(compressed)
foreach(page IN LISTS WIREPOST_MAN_PAGES)
  set(out ${WIREPOST_PACKAGE_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WIREPOST_PACKAGE_DIR}
    COMMAND sh -c "gzip -9n < '${WIREPOST_DOCS}/${page}.1' > '${out}'"
    DEPENDS ${WIREPOST_DOCS}/${page}.1
    VERBATIM)
  list(APPEND compressed ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${WIREPOST_PACKAGE_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WIREPOST_PACKAGE_DIR}
  COMMAND sh -c "gzip -9n < '${WIREPOST_DOCS}/changelog' > '${changelog}'"
  DEPENDS ${WIREPOST_DOCS}/changelog
  VERBATIM)
list(APPEND compressed ${changelog})

# The example configuration set is the sample BBS itself, laid out by the
# same tool the demo uses, so the two cannot drift apart.
set(sample ${WIREPOST_PACKAGE_DIR}/sample-bbs)
set(sample_stamp ${WIREPOST_PACKAGE_DIR}/sample-bbs.stamp)
add_custom_command(OUTPUT ${sample_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${sample}
  COMMAND make_sample_bbs ${sample} > /dev/null
  COMMAND ${CMAKE_COMMAND} -E touch ${sample_stamp}
  DEPENDS make_sample_bbs
  VERBATIM)
add_custom_target(package_files ALL DEPENDS ${compressed} ${sample_stamp})

install(FILES
    ${WIREPOST_DOCS}/WIREPOST.DOC
    ${WIREPOST_DOCS}/WIRESTAT.DOC
    ${PROJECT_SOURCE_DIR}/README.md
    ${WIREPOST_DOCS}/copyright
    ${changelog}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
    ${WIREPOST_DOCS}/wirepost.cron
    ${WIREPOST_DOCS}/wirepost.service
    ${WIREPOST_DOCS}/wirepost.timer
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${sample} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wirepost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Wirepost Project <maintainers@users.noreply.c-seed-37f59362.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Internet e-mail gateway and bulletins for a Spitfire BBS")
# CPack puts the summary on the Description line and indents this text
# below it; an empty line becomes the paragraph mark " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Wirepost connects a Spitfire BBS, often running in DOSBox or dosemu2, to
Internet e-mail through FidoNet. Unattended programs run as steps of the
BBS's event batch or from cron:

 * wirepost, the gateway: callers' messages to Internet addresses become
   FidoNet netmail for a UUCP gateway node, and mail from the Internet
   gets its addressee's name proper-cased;
 * wirestat, the bulletin generator: activity and tips bulletins in
   plain, ANSI and RIPscrip form.

wiregate is the BBS's own gateway node: it hands that netmail to the
host's mail system (Postfix, Exim, msmtp) as MIME mail, and turns
Internet mail into netmail packets for the BBS's tosser.

wireinfo shows, without writing anything, what the next gateway run will
do, decodes netmail and packets, summarises the logs, checks a
configuration and previews the bulletins.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
