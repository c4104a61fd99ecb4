# The installable package, made by CPack (scripts/package): a Debian package on Linux, an
# installer on Windows (see docs/WINDOWS.md).
set(CPACK_PACKAGE_NAME lupora)
set(CPACK_PACKAGE_VENDOR "Lupora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Put magnifying callouts on photographs")
set(CPACK_PACKAGE_HOMEPAGE_URL ${LUPORA_SOURCE_URL})
set(CPACK_PACKAGE_CONTACT ${LUPORA_PACKAGE_CONTACT})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Lupora)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  # NSIS's makensis makes a setup.exe; WiX (CPACK_GENERATOR=WIX) makes an .msi instead.
  set(CPACK_GENERATOR NSIS)
  set(CPACK_PACKAGE_EXECUTABLES lupora Lupora)
  set(CPACK_NSIS_DISPLAY_NAME Lupora)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_WIX_UPGRADE_GUID 4E1C9B0A-6F2D-4C55-9E8B-2B7D1A0C5F31)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the two programs link, with their versions, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The typeface the callouts' labels are drawn in, read from its file; libheif, loaded when a
  # HEIC, HEIF or AVIF file is first read, so that dpkg-shlibdeps does not see it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libheif1 (>= 1.15)")
  # What the binaries do not show: the desktop's own tools, which refresh the menu, the file
  # types and the icons when the package comes and goes.
  # Qt's French texts for its dialogs and menus, and its readers of TIFF and WebP, are
  # recommended too.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
      "shared-mime-info, desktop-file-utils, hicolor-icon-theme, qt6-translations-l10n, qt6-image-formats-plugins")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Under the summary, which is the first line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Open a JPEG photograph, click a small circle around a detail and a big circle
elsewhere: the big circle shows the detail magnified, joined to it by a line in
the chosen colour and pen width, and the result is saved at full resolution.
The whole work travels as an editable archive (.lup). lupora-render does the
same work from a command line. The interface is in French.")
endif()

include(CPack)
