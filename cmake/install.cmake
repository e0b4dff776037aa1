# What `cmake --install` puts in place, the Debian package's build included
# (debian/rules drives this build through debhelper).

# One version everywhere: the project's, the newest entry of CHANGELOG.md,
# the Debian changelog's upstream part and the manual page's header.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog debian_top LIMIT_COUNT 1)
string(REGEX MATCH "^velmora \\(([^-)]+)-[^)]+\\)" debian_top "${debian_top}")
set(debian_upstream ${CMAKE_MATCH_1})
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## " LIMIT_COUNT 1)
string(REGEX MATCH "^## ([^ ]+)" newest "${newest}")
set(changelog_version ${CMAKE_MATCH_1})
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/velmora.1 man_header REGEX "^\\.TH " LIMIT_COUNT 1)
string(REGEX MATCH "\"Velmora ([^\"]+)\"" man_header "${man_header}")
set(man_version ${CMAKE_MATCH_1})
foreach(place "debian/changelog=${debian_upstream}"
              "CHANGELOG.md=${changelog_version}" "docs/velmora.1=${man_version}")
  string(REPLACE "=" ";" place "${place}")
  list(GET place 0 file)
  list(GET place 1 version)
  if(NOT version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The project is version ${PROJECT_VERSION}, but ${file} "
                        "names '${version}' in its newest entry or header")
  endif()
endforeach()

# debian/copyright, installed as the licence, holds LICENSE's holder and
# text in Debian's machine-readable form: lines indented by one blank,
# empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])" licence "${licence}")
set(holder ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" licence "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(READ ${PROJECT_SOURCE_DIR}/debian/copyright copyright)
string(FIND "${copyright}" "\nCopyright: ${holder}\n" holder_at)
string(FIND "${copyright}" "\nLicense: Expat\n${licence}\n" licence_at)
if(holder_at EQUAL -1 OR licence_at EQUAL -1)
  message(FATAL_ERROR "debian/copyright does not hold LICENSE's copyright line "
                      "'${holder}' and its text as the Expat licence")
endif()

# Compressed as Debian wants them: the most, with no name or time stamp.
find_program(GZIP gzip REQUIRED)
set(doc_dir ${PROJECT_BINARY_DIR}/doc)
set(compressed)
foreach(pair "docs/velmora.1=velmora.1" "CHANGELOG.md=changelog")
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
install(FILES ${doc_dir}/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A made-up network's information text, to try the program with, and a
# script that starts the program for callers over telnet or SSH.
install(FILES ${PROJECT_SOURCE_DIR}/examples/NETWORK.INF ${PROJECT_SOURCE_DIR}/examples/velmora-caller
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
