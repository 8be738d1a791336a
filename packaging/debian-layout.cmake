# Run by cpack on the staged files before they are packed, to lay them out as Debian's policy
# has it: the programs stripped as dh_strip strips them, the manual and the changelogs
# compressed, and the licence as the copyright file.
# cpack runs this with no policy set, where find_program takes a file that cannot run.
cmake_policy(SET CMP0109 NEW)

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/tobulletin")

# Without dpkg-shlibdeps cpack would write a package that declares no dependency at all.
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps is missing, and without it the package would declare "
                      "no dependencies: install dpkg-dev (apt-get install -y dpkg-dev)")
endif()

# The compiler's notes in .comment are of no use to the installed programs.
foreach(program "${root}/bin/tobulletin" "${root}/libexec/tobulletin/tobulletin-shell")
  execute_process(COMMAND "${CPACK_TOBULLETIN_STRIP}" --remove-section=.comment "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# gzip -n: no name or time stamp inside, so that the same files give the same package.
function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

compress("${root}/share/man/man1/tobulletin.1")
compress("${doc}/NEWS")
# A package without a Debian revision is native to Debian, whose changelog is in Debian's form.
configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${doc}/changelog" @ONLY)
compress("${doc}/changelog")

file(READ "${doc}/LICENSE" licence)
file(REMOVE "${doc}/LICENSE")
file(WRITE "${doc}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: tobulletin\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The tobulletin developers\n"
     "License: Expat\n")
# The licence's text as the paragraph's continuation lines: each indented, a blank one as ".".
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" licence "${licence}")
file(APPEND "${doc}/copyright" " ${licence}")
