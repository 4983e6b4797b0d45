# Libraries the renderer and the picture decoders need, linked into the engine library.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_library(MORVANE_GLESV2_LIBRARY NAMES GLESv2 REQUIRED)
target_link_libraries(engine PUBLIC ${MORVANE_GLESV2_LIBRARY} PNG::PNG JPEG::JPEG ZLIB::ZLIB)
# Labels rasterise their text with FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(engine PUBLIC Freetype::Freetype)
