# The Debian package, made by `cpack -G DEB` in a Release build, and the
# compressed documents it and `cmake --install` put in place.

set(VELMORA_MAINTAINER "Velmora developers <velmora@example.org>" CACHE STRING
    "Maintainer of the Debian package and contact in its copyright file")

# One version everywhere: the project's, the newest entry of CHANGELOG.md,
# the Debian changelog's upstream part and the manual page's header.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog debian_top LIMIT_COUNT 1)
string(REGEX MATCH "^velmora \\(([^-)]+)-([^)]+)\\)" debian_top "${debian_top}")
set(debian_upstream ${CMAKE_MATCH_1})
set(VELMORA_DEBIAN_REVISION ${CMAKE_MATCH_2})
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## " LIMIT_COUNT 1)
string(REGEX MATCH "^## ([^ ]+)" newest "${newest}")
set(changelog_version ${CMAKE_MATCH_1})
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/velmora.1 man_header REGEX "^\\.TH " LIMIT_COUNT 1)
string(REGEX MATCH "\"Velmora ([^\"]+)\"" man_header "${man_header}")
set(man_version ${CMAKE_MATCH_1})
foreach(place "packaging/debian/changelog=${debian_upstream}"
              "CHANGELOG.md=${changelog_version}" "docs/velmora.1=${man_version}")
  string(REPLACE "=" ";" place "${place}")
  list(GET place 0 file)
  list(GET place 1 version)
  if(NOT version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The project is version ${PROJECT_VERSION}, but ${file} "
                        "names '${version}' in its newest entry or header")
  endif()
endforeach()

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE: lines indented by one blank, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])" licence "${licence}")
set(VELMORA_COPYRIGHT ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" licence "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence " ${licence}")
set(VELMORA_LICENSE_TEXT "${licence}")
set(doc_dir ${PROJECT_BINARY_DIR}/doc)
configure_file(packaging/debian/copyright.in ${doc_dir}/copyright @ONLY)

# Compressed as Debian wants them: the most, with no name or time stamp.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(pair "docs/velmora.1=velmora.1" "CHANGELOG.md=changelog"
             "packaging/debian/changelog=changelog.Debian")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${doc_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${doc_dir}/${name}
    COMMAND ${GZIP} -9nf ${doc_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND compressed ${doc_dir}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmora\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${doc_dir}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "the Velmora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "form for a BBS sysop's application to join a mail network")
set(CPACK_PACKAGE_DESCRIPTION
"Velmora is a full-screen text-mode program with which the sysop of a
bulletin board system reads a mail network's information text
(NETWORK.INF) and fills in the 35-answer application to join the network:
personal data, the system and its front-end mailer, the modem and its
protocol flags, and three free-text answers. It saves the answers in a
text file named after the sysop, whose first line is a nodelist line.

The screens are an 80x25 page of code-page-437 cells in the PC's sixteen
colours, shown in the terminal through ncursesw, driven by keys and, where
the terminal reports one, the mouse.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELMORA_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# One package of both components: the Debian changelog goes only there.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_GENERATOR DEB)
include(CPack)
