# The Debian package of the module (`./kov package`, CPack's DEB generator):
# the module, kovtool and kovsim under /usr/bin, the systemd unit, the
# README's operator sections and the embedded default drive to copy from.
set(KOV_PACOTE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KOV_VERSAO "1.0.0" CACHE STRING "Version of the Debian package")

# Installing packs what is built; it never builds, so that packing an
# already-built tree (the package test does) takes seconds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS kovtiquetal_processo kovtool kovsim RUNTIME DESTINATION bin)
install(FILES ${KOV_PACOTE_DIR}/kovtiquetal.service DESTINATION /lib/systemd/system)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/drive/ DESTINATION share/kovtiquetal/drive)

# The README's operator sections, in the order the README has them: every
# "## " section whose title is listed, up to the next "## " heading.
set(kov_secoes_operador
    "Running" "Running as a service" "Audit trail and mirror log"
    "Link secret and message queues" "Key store" "kovtool")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
file(STRINGS ${CMAKE_SOURCE_DIR}/README.md kov_readme)
set(kov_doc "# The Tiquetal authorisation module: operator's guide\n")
set(kov_copia OFF)
foreach(linha IN LISTS kov_readme)
  if(linha MATCHES "^## (.*)$")
    list(FIND kov_secoes_operador "${CMAKE_MATCH_1}" kov_i)
    if(kov_i GREATER_EQUAL 0)
      set(kov_copia ON)
    else()
      set(kov_copia OFF)
    endif()
  endif()
  if(kov_copia)
    string(APPEND kov_doc "${linha}\n")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/pacote/README.operador.md "${kov_doc}")
install(FILES ${CMAKE_BINARY_DIR}/pacote/README.operador.md DESTINATION share/doc/kovtiquetal)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovtiquetal)
set(CPACK_PACKAGE_VERSION ${KOV_VERSAO})
set(CPACK_PACKAGE_VENDOR "Kovra")
set(CPACK_PACKAGE_CONTACT "Kovra switch operations <operacao@kovra.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kovra switch: Tiquetal authorisation module (network 77)")
# CPack puts the summary first; this is the long text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The authorisation module that connects the switch's point-of-sale terminals\n"
    "to the Tiquetal card network's host, run as the systemd service kovtiquetal,\n"
    "with the operator's command line kovtool and the switch stand-ins kovsim.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.36), libstdc++6 (>= 12), libgcc-s1, libsqlite3-0 (>= 3.40), libmbedcrypto7 (>= 2.28), passwd")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KOV_PACOTE_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
