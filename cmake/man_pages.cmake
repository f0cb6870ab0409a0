# Manual pages, one per program, made by help2man from the program's own --help and --version
# (the one command-line convention keeps them complete), compressed as Debian wants them and
# installed in share/man/man1. Without help2man (a user's build) there are none; the package
# script installs it.
find_program(WYREL_HELP2MAN help2man)
if(NOT WYREL_HELP2MAN OR CMAKE_CROSSCOMPILING)
  if(NOT CMAKE_CROSSCOMPILING)
    message(STATUS "help2man not found: no manual pages (scripts/install-deps installs it)")
  endif()
  return()
endif()

set(wyrel_man_dir ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${wyrel_man_dir})
set(wyrel_man_pages)
# wyrel_man_page(program "what it is, for the NAME section")
function(wyrel_man_page program summary)
  if(NOT TARGET ${program})
    return()
  endif()
  set(page ${wyrel_man_dir}/${program}.1)
  # No display for the desktop program: it answers --help and --version without one.
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${WYREL_HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=${summary}" --output=${page} $<TARGET_FILE:${program}>
    COMMAND gzip -9nf ${page}
    DEPENDS ${program}
    COMMENT "Manual page of ${program}"
    VERBATIM)
  set(wyrel_man_pages ${wyrel_man_pages} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

wyrel_man_page(tesrin-wyrel "bot-making client for the online game Furcadia")
wyrel_man_page(wyrel-headless "run a Tesrin Wyrel bot without a window")
wyrel_man_page(wyrel-replay "run a Tesrin Wyrel script against a transcript of server lines")
wyrel_man_page(wyrel-lint "check Tesrin Wyrel scripts without running them")
wyrel_man_page(wyrel-sim "a small game world on 127.0.0.1 to try a Tesrin Wyrel bot in")
add_custom_target(man-pages ALL DEPENDS ${wyrel_man_pages})
