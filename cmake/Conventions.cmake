# Compiler settings, and the function that turns a source folder into a target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# The application folder: the host, the library, the fonts and the settings.
set(QZ715_APP_DIR ${PROJECT_BINARY_DIR}/bin)
# The fonts, pictures and settings as shipped (target qz715_data). Copy them; never write here.
set(QZ715_FACTORY_DIR ${PROJECT_BINARY_DIR}/factory)

add_compile_options(
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Werror
  # Letter sizes are truncated products: a fused multiply-add could move one by a pixel.
  -ffp-contract=off)

set(QZ715_SANITIZERS "" CACHE STRING "Value of -fsanitize=, or empty")
if(QZ715_SANITIZERS)
  add_compile_options(-fsanitize=${QZ715_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${QZ715_SANITIZERS})
endif()

# qz715_add_folder(<folder> SOURCES ... [USES ...] [PRIVATE ...])
#
# Makes the static library qz715_<folder>. Its headers are included as "<folder>/name.h" through an
# include root that holds this folder alone, so including a folder that USES does not reach fails to
# compile. PRIVATE names the libraries that its headers do not show.
function(qz715_add_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;PRIVATE")
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  add_library(qz715_${folder} STATIC ${arg_SOURCES})
  target_include_directories(qz715_${folder} PUBLIC ${root})
  target_link_libraries(qz715_${folder} PUBLIC ${arg_USES} PRIVATE ${arg_PRIVATE})
endfunction()
