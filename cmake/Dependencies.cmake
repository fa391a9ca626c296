# Everything comes from the system; scripts/packages.txt names the Debian packages.

find_package(EXPAT REQUIRED)
find_package(fmt REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(Freetype REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Threads REQUIRED)
find_package(X11 REQUIRED COMPONENTS Xext Xrandr)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(BlueZ REQUIRED IMPORTED_TARGET bluez)
pkg_check_modules(LibUsb REQUIRED IMPORTED_TARGET libusb-1.0)
find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)

# The system's interpreter first: another one on PATH would not see the system's fontTools and Pillow.
find_program(QZ715_PYTHON python3 HINTS /usr/bin REQUIRED)
