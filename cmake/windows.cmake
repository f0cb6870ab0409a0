# The Windows build of the programs: each .exe carries the program icon and a version resource,
# the desktop program is a window program (no console), and the target `windows-portable` lays
# the programs and the shipped files out in one folder, as the portable .zip and the installer
# ship them (scripts/build-windows adds the DLLs).
if(NOT WIN32)
  return()
endif()
enable_language(RC)

# The icon, drawn from the same picture as the desktop's (the SVG), at the sizes Windows asks for.
find_program(WYREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(WYREL_ICOTOOL icotool REQUIRED)
set(wyrel_icon ${CMAKE_BINARY_DIR}/windows/tesrin-wyrel.ico)
set(wyrel_icon_svg ${CMAKE_SOURCE_DIR}/data/org.example.TesrinWyrel.svg)
set(wyrel_icon_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_BINARY_DIR}/windows/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${WYREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${wyrel_icon_svg}
    DEPENDS ${wyrel_icon_svg} VERBATIM)
  list(APPEND wyrel_icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${wyrel_icon}
  COMMAND ${WYREL_ICOTOOL} -c -o ${wyrel_icon} ${wyrel_icon_pngs}
  DEPENDS ${wyrel_icon_pngs} VERBATIM)
add_custom_target(wyrel_windows_icon DEPENDS ${wyrel_icon})

set(wyrel_windows_programs)
function(wyrel_windows_program program description)
  if(NOT TARGET ${program})
    return()
  endif()
  set(wyrel_program ${program})
  set(wyrel_description "${description}")
  set(rc ${CMAKE_BINARY_DIR}/windows/${program}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${wyrel_icon})
  add_dependencies(${program} wyrel_windows_icon)
  set(wyrel_windows_programs ${wyrel_windows_programs} ${program} PARENT_SCOPE)
endfunction()

wyrel_windows_program(tesrin-wyrel "Tesrin Wyrel, the bot-making client for Furcadia")
wyrel_windows_program(wyrel-headless "Tesrin Wyrel bot without a window")
wyrel_windows_program(wyrel-replay "Tesrin Wyrel script trial against a transcript")
wyrel_windows_program(wyrel-lint "Tesrin Wyrel script checker")
wyrel_windows_program(wyrel-sim "Tesrin Wyrel local game server")
if(TARGET tesrin-wyrel)
  set_target_properties(tesrin-wyrel PROPERTIES WIN32_EXECUTABLE ON)
endif()

# The portable folder: the programs, the files the program folder holds (the command list and
# the settings), the examples and the documents.
set(wyrel_portable ${CMAKE_BINARY_DIR}/portable)
set(wyrel_portable_commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${wyrel_portable}
                            COMMAND ${CMAKE_COMMAND} -E make_directory ${wyrel_portable}/examples)
foreach(program ${wyrel_windows_programs})
  list(APPEND wyrel_portable_commands
       COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${wyrel_portable}/)
endforeach()
list(APPEND wyrel_portable_commands
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/wslist.ws
          ${CMAKE_SOURCE_DIR}/data/settings.ini ${wyrel_portable}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/sample.twm
          ${CMAKE_SOURCE_DIR}/data/sample.ws ${CMAKE_SOURCE_DIR}/data/SampleBot.ini
          ${CMAKE_SOURCE_DIR}/data/stand-alone-client.txt ${wyrel_portable}/examples/
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/examples
          ${wyrel_portable}/examples
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/README.md ${wyrel_portable}/README.md
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/copyright
          ${wyrel_portable}/copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${wyrel_icon} ${wyrel_portable}/)
add_custom_target(windows-portable ${wyrel_portable_commands}
                  DEPENDS ${wyrel_windows_programs} VERBATIM)
