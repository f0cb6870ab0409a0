# Installing and packaging. `cmake --install` lays the programs out under the usual prefixes
# (GNUInstallDirs): the programs in bin/, the command list and the settings in
# share/tesrin-wyrel/, where a read-only install copies them from into the per-user folder, the
# desktop entry, icon and AppStream metainfo where desktops look for them, an example systemd user
# unit, and the examples. `cpack -G DEB` makes a Debian package of the same.
set(wyrel_app_id org.example.TesrinWyrel)
# Debian keeps a package's documents under its own name.
set(wyrel_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tesrin-wyrel)

install(TARGETS wyrel-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
include(${CMAKE_CURRENT_LIST_DIR}/man_pages.cmake)
foreach(program tesrin-wyrel wyrel-headless wyrel-lint wyrel-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(FILES data/wslist.ws data/settings.ini DESTINATION ${WYREL_INSTALL_SHIPPED_DIR})
install(FILES data/sample.twm data/sample.ws data/SampleBot.ini data/stand-alone-client.txt
        DESTINATION ${wyrel_docdir}/examples)
install(DIRECTORY data/examples/ DESTINATION ${wyrel_docdir}/examples)
install(DIRECTORY data/scenarios DESTINATION ${wyrel_docdir}/examples)
install(FILES README.md data/copyright DESTINATION ${wyrel_docdir})
# Debian wants a changelog with every package, compressed.
install(CODE "
  file(WRITE \"${CMAKE_BINARY_DIR}/changelog\"
       \"tesrin-wyrel (${PROJECT_VERSION})\\n\\n  * See the project's history (git log) for what changed.\\n\")
  execute_process(COMMAND gzip -9nf \"${CMAKE_BINARY_DIR}/changelog\")")
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${wyrel_docdir} OPTIONAL)

if(TARGET tesrin-wyrel)
  install(FILES data/${wyrel_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${wyrel_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES data/${wyrel_app_id}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
if(TARGET wyrel-headless)
  # The unit names the program where it is installed, which only the install knows (cpack and
  # --prefix choose the prefix then).
  install(CODE "
    set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/data/wyrel-headless@.service.in\"
                   \"${CMAKE_BINARY_DIR}/wyrel-headless@.service\" @ONLY)")
  install(FILES ${CMAKE_BINARY_DIR}/wyrel-headless@.service
          DESTINATION lib/systemd/user)
endif()

# A Debian package: its dependencies are read off the programs (Debian's Qt packages), plus the
# Qt platform plugins that a window needs at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesrin-wyrel)
set(CPACK_PACKAGE_VENDOR "Tesrin Wyrel")
set(CPACK_PACKAGE_CONTACT "Tesrin Wyrel developers <tesrinwyrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bot-making client for the online game Furcadia")
# The summary is the synopsis line; cpack indents these paragraphs itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tesrin Wyrel runs a bot in Furcadia from a script written in WyrelSpeak, a\n\
trigger language of causes, conditions and effects. The bot goes into the\n\
game between the game's own client and the server, or alone.\n\n\
This package holds the desktop program tesrin-wyrel, wyrel-headless for a\n\
bot without a window (with an example systemd user unit), wyrel-replay,\n\
which tries a script offline against a transcript of server lines,\n\
wyrel-lint, which checks scripts without running them, and wyrel-sim, a\n\
small local game world to try a bot in, by scenario or by hand. Each has a\n\
manual page.")
# Not "games": that section is for the games themselves, in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tesrinwyrel.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET tesrin-wyrel)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
