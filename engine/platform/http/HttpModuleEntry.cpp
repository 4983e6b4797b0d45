// The entry of the loadable HTTP module: the program opens the module at its first
// transfer, so libcurl and its TLS and protocol libraries are not loaded with the program.
#include "engine/platform/http/CurlHttpBackend.h"

#include <utility>

extern "C" __attribute__((visibility("default"))) engine::HttpBackend* morvane_create_http_backend(const char* caFileForTests) {
    engine::CurlHttpBackend::Options options;
    if (caFileForTests) options.caFileForTests = caFileForTests;
    return new engine::CurlHttpBackend(std::move(options));
}
