# SPDX-FileCopyrightText: The Vizmora panel developers
# SPDX-License-Identifier: MIT

# Run by CPack after the install into its staging folder: the copyright file and the
# changelog a Debian package carries. CPack's one package is native (no Debian revision),
# so the changelog is debian/changelog's latest entry under the package's own version.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/vizmora-panel")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_VZ_SOURCE_DIR}/debian/copyright" "${doc}/copyright")
file(STRINGS "${CPACK_VZ_SOURCE_DIR}/debian/changelog" lines)
set(entry "")
foreach(line IN LISTS lines)
  string(APPEND entry "${line}\n")
  if(line MATCHES "^ -- ")
    break()
  endif()
endforeach()
string(REGEX REPLACE "^vizmora-panel \\([^)]*\\)" "vizmora-panel (${CPACK_PACKAGE_VERSION})" entry "${entry}")
file(WRITE "${doc}/changelog" "${entry}")
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
