# Run by cpack once the package is made. A package that declares no dependency would install
# where its programs cannot run, and cpack writes one without a word of failure where
# dpkg-shlibdeps is there but cannot run; so the package's own Depends is read, whatever made it.
cmake_policy(SET CMP0109 NEW)  # a file found must be one that runs

find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
  message(FATAL_ERROR "dpkg-deb is missing, and without it the package's dependencies cannot "
                      "be checked: install dpkg (apt-get install -y dpkg)")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND "${dpkg_deb}" --field "${package}" Depends
                  OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  if(depends STREQUAL "")
    file(REMOVE "${package}")
    message(FATAL_ERROR "the package ${package} declares no dependencies, so it was removed: "
                        "dpkg-shlibdeps did not run, or named no library (see cpack's output "
                        "above); make sure the first dpkg-shlibdeps on PATH is Debian's and runs "
                        "(apt-get install -y dpkg-dev), then build the package again")
  endif()
endforeach()
