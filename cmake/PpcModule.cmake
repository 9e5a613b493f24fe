# ppc_add_module(NAME FILE SOURCES...): a loadable handset module, an ELF shared object with
# hidden visibility that exports only its descriptor. FILE is its device file name
# ("kivoplus.exe", "mobratoday.dll"); the device installs every module of the module folder
# under \Windows by that name.
function(ppc_add_module name file)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME "${file}" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
  target_link_libraries(${name} PRIVATE ppc)
endfunction()
