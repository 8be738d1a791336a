# cmake -DTEMPLATE=tobulletin.1.in -DTARGET=FILE.html -DMANDOC=PROGRAM -DPROJECT_VERSION=VERSION
#   -P html-manual.cmake
# The manual as a web page, for a system without man. Where it names the files of an install on
# Linux, they are the Debian package's.
set(TOBULLETIN_PROGRAM /usr/bin/tobulletin)
set(TOBULLETIN_SHELL /usr/libexec/tobulletin/tobulletin-shell)
set(TOBULLETIN_DOC_DIR /usr/share/doc/tobulletin)
set(TOBULLETIN_UNIT_DIR /usr/lib/systemd/system)
string(REGEX REPLACE "\\.html$" ".1" page "${TARGET}")
configure_file("${TEMPLATE}" "${page}" @ONLY)
execute_process(COMMAND "${MANDOC}" -T html "${page}" OUTPUT_FILE "${TARGET}"
                COMMAND_ERROR_IS_FATAL ANY)
