# The Windows installer, quarn-setup.exe, made by NSIS (make windows-package).
find_program(MAKENSIS makensis)
if(MAKENSIS AND TARGET quarn)
  include(${PROJECT_SOURCE_DIR}/cmake/QuarnCopyright.cmake)
  set(setup ${PROJECT_BINARY_DIR}/quarn-setup.exe)
  add_custom_command(
    OUTPUT ${setup}
    COMMAND ${MAKENSIS} -V2 -NOCD
            -DVERSION=${PROJECT_VERSION}
            -DEXE=$<TARGET_FILE:quarn>
            $<$<TARGET_EXISTS:quarn-net>:-DNET_EXE=$<TARGET_FILE:quarn-net>>
            -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DICON=${PROJECT_BINARY_DIR}/app/quarn.ico
            -DOUTFILE=${setup}
            -DPUBLISHER=${quarn_publisher}
            -DCOPYRIGHT=${quarn_copyright}
            -DURL=${PROJECT_HOMEPAGE_URL}
            ${PROJECT_SOURCE_DIR}/data/quarn-setup.nsi
    DEPENDS quarn $<$<TARGET_EXISTS:quarn-net>:quarn-net> ${PROJECT_SOURCE_DIR}/data/quarn-setup.nsi ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/gui/images/QuarnFrm_XPM.xpm
    COMMENT "Making quarn-setup.exe"
    VERBATIM)
  add_custom_target(quarn_setup DEPENDS ${setup})
endif()
