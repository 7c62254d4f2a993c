# Installs the build tree ARBRE into DESTINATION and checks that every file the desktop needs is there
# and that the installed metadata is consistent (launchable, icon, binary).
file(REMOVE_RECURSE ${DESTINATION})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${ARBRE} --prefix ${DESTINATION}/usr
                RESULT_VARIABLE resultat OUTPUT_QUIET)
if(NOT resultat EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${resultat})")
endif()

set(attendus
  bin/praxelio
  share/applications/${ID}.desktop
  share/metainfo/${ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${ID}.svg
  share/icons/hicolor/256x256/apps/${ID}.png)
foreach(fichier ${attendus})
  if(NOT EXISTS ${DESTINATION}/usr/${fichier})
    message(FATAL_ERROR "not installed: ${fichier}")
  endif()
endforeach()

execute_process(COMMAND desktop-file-validate ${DESTINATION}/usr/share/applications/${ID}.desktop
                RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate refused the installed desktop file")
endif()
execute_process(COMMAND appstreamcli validate-tree --no-net ${DESTINATION}
                RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree refused the installed tree")
endif()
