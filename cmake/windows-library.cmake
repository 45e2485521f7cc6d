# The library built for Windows (included by lib/CMakeLists.txt in a mingw-w64 cross build): each
# variant's objects compiled once and linked into its DLL with the module definition file of its
# naming. 32-bit Windows has two namings, so the i686 objects are linked twice: the plain names into
# bin/, the stdcall-decorated names into bin/stdcall/. 64-bit Windows has one. Each DLL's import
# library lies beside it. The system's own headers and libraries stand where platform/ stands on
# Linux; DirectDraw and the AVI file library are loaded at run time, never linked.
set(kt_windows_libraries gdi32 user32 winspool)
set(kt_bin ${CMAKE_BINARY_DIR}/bin)

# A 32-bit caller refers to kt_setcolor@4 whichever naming the DLL has, which the linker's own
# import library does not know: the import libraries of i686 are made from their own definitions.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  find_program(KT_DLLTOOL NAMES ${KT_MINGW_TRIPLET}-dlltool dlltool REQUIRED)
endif()

# def: the module definition of the DLL's naming; imports: on i686 that of its import library.
function(kt_windows_dll target objects def imports directory)
  add_library(${target} SHARED $<TARGET_OBJECTS:${objects}>)
  get_target_property(name ${objects} KT_LIBRARY_NAME)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${directory} ARCHIVE_OUTPUT_DIRECTORY ${directory})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include)
  target_link_libraries(${target} PRIVATE ${kt_windows_libraries} $<$<STREQUAL:${name},KTW32DD>:dxguid>)
  target_link_options(${target} PRIVATE ${export_dir}/${def})
  add_dependencies(${target} export_files_written)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_dir}/${def})
  if(imports)
    add_custom_command(TARGET ${target} POST_BUILD
                       COMMAND ${KT_DLLTOOL} -d ${export_dir}/${imports} -D ${name}.dll -l $<TARGET_LINKER_FILE:${target}>
                       VERBATIM)
  endif()
endfunction()

function(kt_variant target directx sources)
  add_library(${target}_objects OBJECT ${sources})
  target_compile_definitions(${target}_objects PUBLIC KT_DIRECTX=${directx})
  target_include_directories(${target}_objects PUBLIC ${PROJECT_SOURCE_DIR}/include
                             PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target}_objects PROPERTIES KT_LIBRARY_NAME ${target})
  # The system headers are most of every compile; they are parsed once per variant.
  target_precompile_headers(${target}_objects PRIVATE <windows.h> <ddraw.h> <d3d.h> <vfw.h>
                            <cstdint> <cstring> <algorithm> <vector>)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    kt_windows_dll(${target} ${target}_objects ${target}.def ${target}_imports.def ${kt_bin})
    kt_windows_dll(${target}_stdcall ${target}_objects ${target}_decorated.def ${target}_decorated_imports.def
                   ${kt_bin}/stdcall)
  else()
    kt_windows_dll(${target} ${target}_objects ${target}_win64.def "" ${kt_bin})
  endif()
endfunction()

kt_variant(KTW32DD 1 "${directx_sources}")
kt_variant(KTW32 0 "${native_sources}")

# The tools link the native variant statically, as on Linux.
add_library(KTW32_static STATIC $<TARGET_OBJECTS:KTW32_objects>)
target_link_libraries(KTW32_static PUBLIC ${kt_windows_libraries})
target_include_directories(KTW32_static PUBLIC ${PROJECT_SOURCE_DIR}/include)
