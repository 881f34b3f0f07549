# Installation and the packages: the Windows ZIP, the Debian package, nothing for the web page.
if(EMSCRIPTEN)
  # The page is its folder, build/web; a static host serves it as it is.
elseif(WIN32)
  # A folder that runs as it is: vantrel.exe with SDL2.dll beside it, vantrel-explore.exe (libpng
  # and zlib linked in, so it needs no DLL) with the font its window's text is drawn in, the
  # licence that a release carries, and the notices of what it carries from others, named so that
  # Windows opens them as text. `cpack -G ZIP` in the build directory packs it.
  install(TARGETS ${VANTREL_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES $<TARGET_RUNTIME_DLLS:vantrel> DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  if(TARGET vantrel-explore)
    install(FILES ${VANTREL_DESKTOP_FONT} DESTINATION .)
    install(FILES data/THIRD-PARTY DESTINATION . RENAME THIRD-PARTY.txt)
  endif()
  set(CPACK_PACKAGE_FILE_NAME "vantrel-${PROJECT_VERSION}-windows-x86_64")
  set(CPACK_GENERATOR ZIP)
  include(CPack)
else()
  # The two programs, vantrel and the explorer, each with its menu entry, icons, software-centre
  # metadata and manual page, and the licence and changelog they share; nothing else is installed,
  # so neither tests nor benchmarks nor the capture tool can reach the package.
  include(GNUInstallDirs)
  install(TARGETS ${VANTREL_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/vantrel.desktop data/vantrel-explore.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 22 24 32 48 64 128 256 512)
    install(FILES data/icons/hicolor/${size}x${size}/apps/vantrel.png
      data/icons/hicolor/${size}x${size}/apps/vantrel-explore.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES data/org.vantrel.vantrel.metainfo.xml data/org.vantrel.vantrel_explore.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian wants the manual page and the changelog compressed with gzip at its best ratio and
  # without a name or time in the header, so that two builds give the same bytes.
  set(VANTREL_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package)
  file(MAKE_DIRECTORY ${VANTREL_PACKAGE_FILES})
  foreach(pair "data/vantrel.1;vantrel.1.gz" "data/vantrel-explore.1;vantrel-explore.1.gz"
      "data/changelog;changelog.gz")
    list(GET pair 0 source)
    list(GET pair 1 compressed)
    execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/${source}
      OUTPUT_FILE ${VANTREL_PACKAGE_FILES}/${compressed} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  endforeach()

  # The copyright file in Debian's machine-readable format, with the licence text taken from LICENSE
  # so that the two cannot drift apart: the permission and warranty paragraphs, each line indented
  # by one space and each empty line written as a lone dot.
  file(READ LICENSE license_text)
  string(FIND "${license_text}" "Permission is hereby granted" license_start)
  string(SUBSTRING "${license_text}" ${license_start} -1 license_text)
  string(STRIP "${license_text}" license_text)
  string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
  string(REPLACE "\n" "\n " license_text "${license_text}")
  # The rasteriser's licence text as the notices of the Windows folder quote it from its header.
  file(READ data/THIRD-PARTY stb_text)
  string(FIND "${stb_text}" "This software is available under 2 licenses" stb_start)
  string(SUBSTRING "${stb_text}" ${stb_start} -1 stb_text)
  string(STRIP "${stb_text}" stb_text)
  string(REPLACE "\n" "\n " stb_text "${stb_text}")
  file(WRITE ${VANTREL_PACKAGE_FILES}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Vantrel\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 The Vantrel developers\n"
    "License: Expat\n"
    " ${license_text}\n"
    "\n"
    "Files: stb_truetype.h\n"
    "Copyright: 2017 Sean Barrett\n"
    "License: public-domain or Expat\n"
    " ${stb_text}\n"
    "Comment: vantrel-explore has stb_truetype compiled in from Debian's libstb-dev.\n"
    " It draws its window's text in DejaVu Sans from fonts-dejavu-core, which is\n"
    " not part of this package.\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE data/THIRD-PARTY)

  install(FILES ${VANTREL_PACKAGE_FILES}/vantrel.1.gz ${VANTREL_PACKAGE_FILES}/vantrel-explore.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${VANTREL_PACKAGE_FILES}/changelog.gz ${VANTREL_PACKAGE_FILES}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

  # `cpack -G DEB` in the build directory makes vantrel_<version>_amd64.deb. Its Depends are what
  # dpkg-shlibdeps finds in the two programs, and what no linker sees: SDL2 opens the OpenGL
  # library when it creates the accelerated renderer, and that library needs Mesa's GLX vendor and
  # DRI drivers; without them the program stops with the CSDL::CreateRenderer error line. The
  # explorer reads DejaVu Sans from fonts-dejavu-core for its window's text.
  set(CPACK_PACKAGE_NAME vantrel)
  set(CPACK_PACKAGE_VENDOR "The Vantrel developers")
  # FIXME: the project has no mail address of its own yet; the maintainer's is a reserved example.
  set(CPACK_PACKAGE_CONTACT "The Vantrel developers <developers@example.org>")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "bifurcation diagram of the logistic map\n"
    "Vantrel draws the bifurcation diagram of the logistic map x <- r*x*(1 - x) in a\n"
    "window of 1280 x 720 pixels, one column per frame, from r = 2.3 at the left\n"
    "edge to r = 4 at the right. Each column plots the states after 10000 to 10149\n"
    "steps from x = 0.5 in white on black, computed in x87 extended precision, so\n"
    "the period doublings and the chaotic band appear exactly to the pixel.\n"
    ".\n"
    "Vantrel Explorer, vantrel-explore, shows any view of the same diagram in a\n"
    "resizable window, zoomed and panned with the mouse and the keys, in white\n"
    "points or as hit counts coloured through a palette, every pixel exact in the\n"
    "same arithmetic. A view is one line of text that the clipboard carries, and\n"
    "vantrel-explore --render writes the picture of any view to a PNG file\n"
    "without a window.")
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(CPACK_GENERATOR DEB)
  endif()
  include(CPack)
endif()

