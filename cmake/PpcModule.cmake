# ppc_add_module(NAME FILE SOURCES...): a loadable handset module, an ELF shared object with
# hidden visibility that exports only its descriptor. FILE is its device file name
# ("kivoplus.exe", "mobratoday.dll"); the device installs every module of the module folder
# under \Windows by that name.
# `simulator` builds what the handset program runs: the program itself and every module of the
# suite (test modules are left to the tests).
if(NOT TARGET simulator)
  add_custom_target(simulator)
endif()

function(ppc_add_module name file)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME "${file}" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
  target_link_libraries(${name} PRIVATE ppc)
  # libFuzzer keeps the coverage counters of every instrumented library it saw, and a module is
  # loaded afresh by every start and unloaded at its end: under the fuzz preset modules stay
  # uninstrumented (the fuzz targets compile the suite's code in themselves).
  if(PPC_FUZZ_ENGINE)
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests(/|$)")
    add_dependencies(simulator ${name})
  endif()
endfunction()

# ppc_add_resources(TARGET SOURCE [NAME name]): compiles the module's resource source (a .rc
# text with the pixel art and headers it names) with rescomp and adds the generated C++ to
# TARGET. The generated file defines NAME_resources() and NAME_resource_count() (by default
# ppc_module_resources() and ppc_module_resource_count(), declared in ppc/resources.h) for the
# module's descriptor. A mistake in the source fails the build with its file and line.
function(ppc_add_resources target source)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME" "")
  if(NOT arg_NAME)
    set(arg_NAME ppc_module)
  endif()
  get_filename_component(source_path ${source} ABSOLUTE)
  get_filename_component(source_name ${source} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${source_name}_resources.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ppc_rescomp ${source_path} -o ${output} --name ${arg_NAME} --depfile ${output}.d
    DEPENDS ppc_rescomp ${source_path}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${source}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
