# The database layer's build pieces, included by runtime/CMakeLists.txt:
# - the SQLite and PostgreSQL client libraries (the runtime asks them for
#   what Qt SQL does not tell: extended SQLite functions, connection state);
#   PostgreSQL's only by its headers: the runtime loads the library when a
#   PostgreSQL connection first uses it (runtime/pq_p.h);
# - the schema definitions db/schema/NNNN_name.yaml, compiled into the
#   runtime library as Qt resources ":/db/schema/<file>";
# - db/defaults.ini, copied beside the programs as <bin>/db/defaults.ini,
#   which seeds the owner-only database settings file on first use.
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
target_link_libraries(runtime PRIVATE SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_include_directories(runtime PRIVATE $<TARGET_PROPERTY:PostgreSQL::PostgreSQL,INTERFACE_INCLUDE_DIRECTORIES>)

file(GLOB TICKETRY_SCHEMA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/db/schema/*.yaml)
if(TICKETRY_SCHEMA_FILES)
  foreach(file ${TICKETRY_SCHEMA_FILES})
    get_filename_component(fname "${file}" NAME)
    set_source_files_properties("${file}" PROPERTIES QT_RESOURCE_ALIAS "${fname}")
  endforeach()
  qt_add_resources(runtime "database_schema" PREFIX "/db/schema" FILES ${TICKETRY_SCHEMA_FILES})
endif()

configure_file(${PROJECT_SOURCE_DIR}/db/defaults.ini ${CMAKE_BINARY_DIR}/bin/db/defaults.ini COPYONLY)
