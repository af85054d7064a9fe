# The content-server tree of the build: ${CMAKE_BINARY_DIR}/content-server/.
#
# - content/server/** is copied there as it is (game.json and other served files);
# - each content/tables/<pkgver>/*.json folder becomes
#   content-server/<lang>/res/pkg/<pkgver>/pkg.data, built by pkgbuilder.
# The source tree is never written. Both are part of ALL and follow edits of their sources;
# added or removed files are picked up by the CONFIGURE_DEPENDS globs. The content server is
# run on this copy: content_server --root ${CMAKE_BINARY_DIR}/content-server

set(RESTAURANT_CONTENT_LANG "en_android" CACHE STRING "Folder of the served tree for the stored language key")
set(RESTAURANT_CONTENT_SERVER_DIR ${CMAKE_BINARY_DIR}/content-server)
set(content_outputs)

set(server_source ${CMAKE_SOURCE_DIR}/content/server)
if(IS_DIRECTORY ${server_source})
  file(GLOB_RECURSE served_files CONFIGURE_DEPENDS ${server_source}/*)
  foreach(src IN LISTS served_files)
    file(RELATIVE_PATH rel ${server_source} ${src})
    set(dst ${RESTAURANT_CONTENT_SERVER_DIR}/${rel})
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
      DEPENDS ${src}
      COMMENT "Content server: ${rel}" VERBATIM)
    list(APPEND content_outputs ${dst})
  endforeach()
endif()

set(tables_source ${CMAKE_SOURCE_DIR}/content/tables)
if(IS_DIRECTORY ${tables_source} AND TARGET pkgbuilder)
  file(GLOB table_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${tables_source}/*)
  foreach(dir IN LISTS table_dirs)
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(pkgver ${dir} NAME)
    if(NOT pkgver MATCHES "^[0-9]+$")
      message(WARNING "content/tables/${pkgver}: the folder name must be the package version number; skipped")
      continue()
    endif()
    file(GLOB entries CONFIGURE_DEPENDS ${dir}/*.json)
    if(NOT entries)
      continue()
    endif()
    list(SORT entries)
    set(pkg ${RESTAURANT_CONTENT_SERVER_DIR}/${RESTAURANT_CONTENT_LANG}/res/pkg/${pkgver}/pkg.data)
    add_custom_command(OUTPUT ${pkg}
      COMMAND pkgbuilder --version ${pkgver} --out ${pkg} ${entries}
      DEPENDS pkgbuilder ${entries}
      COMMENT "Table package ${pkgver}" VERBATIM)
    list(APPEND content_outputs ${pkg})
  endforeach()
endif()

if(content_outputs)
  add_custom_target(content_server_tree ALL DEPENDS ${content_outputs})
endif()

# The tools test starts the content server in-process.
if(TARGET test_tools)
  target_sources(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools/content_server/ContentServer.cpp)
endif()
