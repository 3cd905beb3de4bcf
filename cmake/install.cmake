# The install of the game as a Linux desktop game, and its Debian package:
#   bin/horde, share/horde/assets/, share/horde/cache/, share/applications/horde.desktop,
#   share/icons/hicolor/<size>x<size>/apps/horde.png, share/man/man6/horde.6.gz

# The icon PNGs, drawn at build time by the game's own icon painter.
add_executable(horde_paint_icons ${CMAKE_SOURCE_DIR}/tools/icons/paint_icons.cpp)
target_compile_options(horde_paint_icons PRIVATE ${HORDE_WARNINGS})
target_link_libraries(horde_paint_icons PRIVATE horde_render horde_ui)
set(HORDE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${HORDE_ICON_DIR}/stamp
                   COMMAND $<TARGET_FILE:horde_paint_icons> ${HORDE_ICON_DIR}
                   COMMAND ${CMAKE_COMMAND} -E touch ${HORDE_ICON_DIR}/stamp
                   DEPENDS horde_paint_icons
                   COMMENT "Painting the game's icons")

# The manual page, written by the program from the same option table as --help.
set(HORDE_MAN_PAGE ${CMAKE_BINARY_DIR}/horde.6)
add_custom_command(OUTPUT ${HORDE_MAN_PAGE}.gz
                   COMMAND $<TARGET_FILE:horde> --man > ${HORDE_MAN_PAGE}
                   COMMAND gzip -9 -n -f ${HORDE_MAN_PAGE}
                   DEPENDS horde
                   COMMENT "Writing the manual page")

# The cache of what a launch makes from the shipped data (icons, sounds, each level's navigation
# mesh), made by the game's own code at build time and read, never written, by the installed game
# (beside its assets, as the build folder's `cache` is beside its `assets` link). Made again when the
# data or the code changes; an entry that does not match what the game asks for is simply not used.
add_executable(horde_fill_cache ${CMAKE_SOURCE_DIR}/tools/cache/fill_cache.cpp)
target_compile_options(horde_fill_cache PRIVATE ${HORDE_WARNINGS})
target_link_libraries(horde_fill_cache PRIVATE horde_all_types)
set(HORDE_SHIPPED_CACHE_DIR ${CMAKE_BINARY_DIR}/cache)
file(GLOB_RECURSE HORDE_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/cache.stamp
                   COMMAND $<TARGET_FILE:horde_fill_cache> ${CMAKE_SOURCE_DIR}/assets ${HORDE_SHIPPED_CACHE_DIR}
                   COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/cache.stamp
                   DEPENDS horde_fill_cache ${HORDE_ASSET_FILES}
                   COMMENT "Filling the shipped cache (icons, sounds, navigation meshes)")
add_custom_target(horde_install_files ALL DEPENDS ${HORDE_ICON_DIR}/stamp ${HORDE_MAN_PAGE}.gz
                                                  ${CMAKE_BINARY_DIR}/cache.stamp)

install(TARGETS horde RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/horde/assets)
install(DIRECTORY ${HORDE_SHIPPED_CACHE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/horde/cache)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/horde.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${HORDE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor PATTERN stamp EXCLUDE)
install(FILES ${HORDE_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horde)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Horde developers <horde@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person zombie shooter")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fight through the levels of a zombie outbreak with guns you upgrade between levels.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The shared libraries the binary links, found by dpkg-shlibdeps; the fonts the interface draws with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
