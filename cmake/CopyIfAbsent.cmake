# Usage: cmake -DFROM=<file> -DTO=<file> -P CopyIfAbsent.cmake

if(NOT EXISTS "${TO}")
  file(COPY_FILE "${FROM}" "${TO}")
endif()
