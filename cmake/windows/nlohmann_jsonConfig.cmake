# nlohmann::json for the Windows build: Debian's headers, from the folder of the Windows libraries
# where scripts/windows-deps links them. Debian's own configuration adds /usr/include, which would
# put glibc's headers before MinGW's.
find_path(QUILLMERE_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${QUILLMERE_NLOHMANN_JSON_INCLUDE}")
endif()
