# Every outside library comes from Debian's packages (scripts/install-deps).
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(Bullet REQUIRED)

# msgpack-c++ is header-only; its own package config drags in Boost, which we do not use.
find_path(MSGPACK_INCLUDE_DIR msgpack.hpp REQUIRED)
add_library(rushline_msgpack INTERFACE)
target_include_directories(rushline_msgpack SYSTEM INTERFACE ${MSGPACK_INCLUDE_DIR})
target_compile_definitions(rushline_msgpack INTERFACE MSGPACK_NO_BOOST MSGPACK_DEFAULT_API_VERSION=3)

find_path(ENET_INCLUDE_DIR enet/enet.h REQUIRED)
find_library(ENET_LIBRARY enet REQUIRED)
add_library(enet::enet UNKNOWN IMPORTED)
set_target_properties(enet::enet PROPERTIES IMPORTED_LOCATION ${ENET_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ENET_INCLUDE_DIR})

add_library(rushline_bullet INTERFACE)
target_include_directories(rushline_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(rushline_bullet INTERFACE ${BULLET_LIBRARIES})

find_package(SDL2_ttf CONFIG REQUIRED)

# hiredis: the relays' shared room directory in Redis.
find_path(HIREDIS_INCLUDE_DIR hiredis/hiredis.h REQUIRED)
find_library(HIREDIS_LIBRARY hiredis REQUIRED)
add_library(hiredis::hiredis UNKNOWN IMPORTED)
set_target_properties(hiredis::hiredis PROPERTIES IMPORTED_LOCATION ${HIREDIS_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${HIREDIS_INCLUDE_DIR})
