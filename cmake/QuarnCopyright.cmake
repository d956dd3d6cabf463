# The copyright line of the licence, "Copyright (c) 2026 QuArN Simulator
# developers", and its holder, the publisher Windows shows.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE quarn_copyright REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" quarn_publisher "${quarn_copyright}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
