// HttpResponse: a plain holder, built on the main thread just before delivery.
#include "engine/services/HttpResponse.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request, bool succeeded, long statusCode,
                           std::vector<char> body, std::string errorText)
    : request_(request),
      succeeded_(succeeded),
      statusCode_(statusCode),
      body_(std::move(body)),
      errorText_(std::move(errorText)) {}

}  // namespace engine
