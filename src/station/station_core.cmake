# The station's portable building blocks (no window code), shared by the
# program and the native unit tests. Included from src/station/CMakeLists.txt.
add_library(station_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/location_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eeprom_template.cpp
  ${CMAKE_CURRENT_LIST_DIR}/read_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/log_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reopen_after_cycle.cpp)
target_include_directories(station_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(station_core PUBLIC log_format platform ftd2xx_api toolkit_exceptions)
