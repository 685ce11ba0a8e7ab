# Helpers for the install rules of the subfolders. The rules that concern the
# whole package (the exported targets, pkg-config, the show, CPack) are in
# Package.cmake.

# vestara_install_program(<target> <installed name>): installs the program
# under the name it has on the system. The file is copied as built: its RPATH
# is already relative to itself (see CMAKE_BUILD_WITH_INSTALL_RPATH).
function(vestara_install_program target name)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
  # Stripped, like the libraries, where the install asks for it (--strip, CPack).
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}\")
  endif()")
endfunction()

# vestara_install_headers(<folder> <header>...): installs the headers, given
# relative to <folder>, below include/vestara with their subfolders, so that
# a host includes them as the engine does ("core/Vestara.h").
function(vestara_install_headers base)
  foreach(header IN LISTS ARGN)
    get_filename_component(subfolder "${header}" DIRECTORY)
    install(FILES "${base}/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/vestara/${subfolder}")
  endforeach()
endfunction()
