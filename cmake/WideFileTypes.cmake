# A board's player file may pass 2 GiB and its times pass 2038, and a directory's cookies may
# need 64 bits: where the target's off_t or time_t is narrower (32-bit ARM among others), ask
# the C library for the 64-bit ones, and refuse to build where even that leaves them narrow.
include(CheckCXXSourceCompiles)

set(wide_file_types_probe "
#include <sys/types.h>
#include <ctime>
static_assert(sizeof(off_t) >= 8, \"off_t\");
static_assert(sizeof(time_t) >= 8, \"time_t\");
int main() { return 0; }
")
check_cxx_source_compiles("${wide_file_types_probe}" TOBULLETIN_NATIVE_WIDE_FILE_TYPES)
if(NOT TOBULLETIN_NATIVE_WIDE_FILE_TYPES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
  check_cxx_source_compiles("${wide_file_types_probe}" TOBULLETIN_REQUESTED_WIDE_FILE_TYPES)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT TOBULLETIN_REQUESTED_WIDE_FILE_TYPES)
    message(FATAL_ERROR "off_t or time_t stays 32 bits on this target even with "
                        "_FILE_OFFSET_BITS=64 and _TIME_BITS=64 (glibc 2.34 or later has both)")
  endif()
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()
