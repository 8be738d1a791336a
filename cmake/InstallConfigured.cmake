# install_configured(TEMPLATE DESTINATION): installs TEMPLATE, less its ".in", with @...@ filled
# in from the paths the files are installed under. Those are known only at install time: a
# sysop's --prefix, or /usr when cpack stages the Debian package. The file is written straight
# into its place, never into the build tree, so that installs into several prefixes at once
# (as the tests make them) cannot mix.
#   @PROJECT_VERSION@, @TOBULLETIN_PROGRAM@ (the installed tobulletin), @TOBULLETIN_SHELL@ (its
#   listing helper), @TOBULLETIN_DOC_DIR@ and @TOBULLETIN_UNIT_DIR@.
function(install_configured template destination)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  install(CODE "
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    foreach(pair \"BIN;${CMAKE_INSTALL_BINDIR}\" \"LIBEXEC;${CMAKE_INSTALL_LIBEXECDIR}\"
                 \"DOC;${CMAKE_INSTALL_DOCDIR}\" \"UNIT;${TOBULLETIN_SYSTEMD_UNIT_DIR}\"
                 \"TARGET;${destination}\")
      list(GET pair 0 key)
      list(GET pair 1 relative)
      cmake_path(ABSOLUTE_PATH relative BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\"
                 OUTPUT_VARIABLE installed_\${key})
    endforeach()
    set(TOBULLETIN_PROGRAM \"\${installed_BIN}/tobulletin\")
    set(TOBULLETIN_SHELL \"\${installed_LIBEXEC}/tobulletin/tobulletin-shell\")
    set(TOBULLETIN_DOC_DIR \"\${installed_DOC}\")
    set(TOBULLETIN_UNIT_DIR \"\${installed_UNIT}\")
    set(target \"\$ENV{DESTDIR}\${installed_TARGET}/${name}\")
    message(STATUS \"Installing: \${target}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/${template}\" \"\${target}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")
  ")
endfunction()
