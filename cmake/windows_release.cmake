# What the Windows build ships: velmora.exe with its version resource, and
# beside it velmora-<version>-windows.zip, which a sysop unpacks.

# The version resource: the project's version, as four numbers and as text,
# and LICENSE's copyright line.
enable_language(RC)
set(rc_version_numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND rc_version_numbers ${number})
endforeach()
string(REPLACE ";" "," rc_version_numbers "${rc_version_numbers}")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE rc_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT rc_copyright)
  message(FATAL_ERROR "LICENSE has no line starting with 'Copyright '")
endif()
string(REPLACE "\"" "\"\"" rc_copyright "${rc_copyright}")
configure_file(${PROJECT_SOURCE_DIR}/velmora/velmora.rc.in ${PROJECT_BINARY_DIR}/velmora.rc @ONLY)
target_sources(velmora PRIVATE ${PROJECT_BINARY_DIR}/velmora.rc)

# A release carries no symbols or debug information (the debug build of
# make windows-debug does), and no link time, so the same sources give the
# same .exe.
target_link_options(velmora PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s> LINKER:--no-insert-timestamp)

# The archive: its files dated as the newest entry of CHANGELOG.md, so that
# two builds of one version give the same bytes.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## " LIMIT_COUNT 1)
if(NOT newest MATCHES "^## ${PROJECT_VERSION} - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
  message(FATAL_ERROR "CHANGELOG.md's newest entry '${newest}' is not '## ${PROJECT_VERSION} - YYYY-MM-DD'")
endif()
set(release_date ${CMAKE_MATCH_1})
find_program(GROFF groff REQUIRED)
# Debian's zip, told to store no owner and no times but the one date: the
# zip that cmake -E tar writes holds each file's change time, which no
# build can set.
find_program(ZIP zip REQUIRED)
set(windows_zip ${PROJECT_BINARY_DIR}/velmora-${PROJECT_VERSION}-windows.zip)
set(zip_sources README.md LICENSE docs/velmora.1 examples/NETWORK.INF)
list(TRANSFORM zip_sources PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_command(OUTPUT ${windows_zip}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-zip.sh ${windows_zip} velmora-${PROJECT_VERSION}
          ${release_date} $<TARGET_FILE:velmora> ${PROJECT_SOURCE_DIR} ${GROFF} ${ZIP}
  DEPENDS velmora ${zip_sources} ${PROJECT_SOURCE_DIR}/scripts/windows-zip.sh VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${windows_zip})

if(VELMORA_TESTS)
  # The version resource read back from the .exe, and no debug sections in
  # a release.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  set(stripped no)
  if(build_type MATCHES "^(RELEASE|MINSIZEREL)$")
    set(stripped yes)
  endif()
  add_test(NAME velmora_exe_resource
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exe-resource.sh $<TARGET_FILE:velmora>
            ${PROJECT_VERSION} ${stripped} ${PROJECT_SOURCE_DIR}/LICENSE)
endif()
